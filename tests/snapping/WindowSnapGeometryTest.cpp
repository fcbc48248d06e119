/*
 * Checks the pure geometry behind window snapping by comparing its results with hand-computed
 * rectangles, sectors and screen indices. Frames are in y-up space, so a top target sits at the
 * larger y, while the drag offsets given to the sector lookup count positive dy as downward. The
 * target, sector, adjacent-display and conversion functions are called independently, with all
 * input passed as arguments, so the tests share no state and can run in any order.
 */
#include "snapping/WindowSnapGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace corvane;
using T = WindowSnapTarget;
using F = SnapFraction;

namespace {

// Compares component by component with a tolerance, because thirds and percentages of a width are
// not exact in binary floating point.
void expectRect(const QRectF& actual, const QRectF& expected) {
  EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
  EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
  EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
  EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

}  // namespace

// Visible frame (100, 50, 1600, 1000) with margin 10 and gap 8: the available
// rectangle is (110, 60, 1580, 980), its far corner (1690, 1040).
TEST(WindowSnapGeometryTest, EveryTargetAndFraction) {
  const QRectF v(100, 50, 1600, 1000);
  const double ax = 110, ay = 60, bx = 1690, by = 1040, aw = 1580, ah = 980;
  for (F f : kAllSnapFractions) {
    SCOPED_TRACE(toString(f).toStdString());
    const double r = rawValue(f);
    // Half the gap comes off the whole extent before the fraction is taken. For one half the width
    // is (1580 - 4) * 0.5 = 788, so two halves cover 1576 and leave 4 between them.
    const double w = (aw - 4) * r, h = (ah - 4) * r;
    // Right and top targets are anchored at the far corner by subtracting their own size, which
    // keeps them flush with the margin whatever the fraction. With no current or previous frame
    // passed, restore falls back to the available rectangle.
    const struct {
      T target;
      QRectF expected;
    } rows[] = {
        {T::left, {ax, ay, w, ah}},
        {T::right, {bx - w, ay, w, ah}},
        {T::top, {ax, by - h, aw, h}},
        {T::bottom, {ax, ay, aw, h}},
        {T::topLeft, {ax, by - h, w, h}},
        {T::topRight, {bx - w, by - h, w, h}},
        {T::bottomLeft, {ax, ay, w, h}},
        {T::bottomRight, {bx - w, ay, w, h}},
        // The fraction plays no part for these.
        {T::maximize, {ax, ay, aw, ah}},
        {T::almostMaximize, {ax + 0.065 * aw, ay + 0.055 * ah, aw - 0.13 * aw, ah - 0.11 * ah}},
        {T::center, {ax + (aw - 0.7 * aw) / 2, ay + (ah - 0.75 * ah) / 2, 0.7 * aw, 0.75 * ah}},
        {T::restore, {ax, ay, aw, ah}},
    };
    for (const auto& row : rows) {
      SCOPED_TRACE(toString(row.target).toStdString());
      expectRect(WindowSnapGeometry::calculateFrame(row.target, f, v, 10, 8), row.expected);
    }
  }
}

TEST(WindowSnapGeometryTest, WorkedExamples) {
  const QRectF v(0, 0, 1000, 800);
  expectRect(WindowSnapGeometry::calculateFrame(T::left, F::half, v, 0, 8), {0, 0, 498, 800});
  expectRect(WindowSnapGeometry::calculateFrame(T::right, F::half, v, 0, 8), {502, 0, 498, 800});
  expectRect(WindowSnapGeometry::calculateFrame(T::almostMaximize, F::half, v, 0, 8), {65, 44, 870, 712});
  // Centring keeps the window's own size but raises it to at least 300 × 200, so a 200 × 100
  // window lands at x = (1000 - 300) / 2 = 350 and y = (800 - 200) / 2 = 300.
  expectRect(WindowSnapGeometry::calculateFrame(T::center, F::half, v, 0, 8, QRectF(5, 5, 200, 100)),
             {350, 300, 300, 200});
  // Without a current frame the size comes from the screen: 70% of 1000 by 75% of 800.
  expectRect(WindowSnapGeometry::calculateFrame(T::center, F::half, v, 0, 8), {150, 100, 700, 600});
  // A window larger than the available rectangle is clamped to it.
  expectRect(WindowSnapGeometry::calculateFrame(T::center, F::half, v, 0, 8, QRectF(0, 0, 3000, 2000)),
             {0, 0, 1000, 800});
  // Complementary fractions leave half the gap between them.
  const QRectF l = WindowSnapGeometry::calculateFrame(T::left, F::oneThird, v, 0, 8);
  // The left third is 996 / 3 = 332 wide and the right part 664, which starts at 1000 - 664 = 336,
  // hence the distance of 4.
  const QRectF r = WindowSnapGeometry::calculateFrame(T::right, F::twoThirds, v, 0, 8);
  EXPECT_NEAR(r.x() - (l.x() + l.width()), 4, 1e-9);
}

// The floor of 100 applies to the available rectangle before the fraction, so the right half is 50
// wide and starts at 110 - 50 = 60. For almostMaximize the insets have floors of their own: 6.5%
// of 300 is 19.5 but 40 is used, and 5.5% of 250 is 13.75 but 30 is used. That leaves 220 × 190,
// and the height then rises to 200.
TEST(WindowSnapGeometryTest, MinimumSizes) {
  // The margins would leave 70 × 40: both sizes rise to 100 and reach past the far edge.
  expectRect(WindowSnapGeometry::calculateFrame(T::maximize, F::half, QRectF(0, 0, 150, 120), 40, 0),
             {40, 40, 100, 100});
  // Right-hand targets stay anchored at the inset far edge (bx = 110).
  expectRect(WindowSnapGeometry::calculateFrame(T::right, F::half, QRectF(0, 0, 150, 120), 40, 0),
             {60, 40, 50, 100});
  // almostMaximize keeps at least 200 × 200.
  expectRect(WindowSnapGeometry::calculateFrame(T::almostMaximize, F::half, QRectF(0, 0, 300, 250), 0, 0),
             {40, 30, 220, 200});
}

TEST(WindowSnapGeometryTest, Restore) {
  const QRectF v(0, 0, 1000, 800);
  const QRectF previous(-1500, 300, 640, 480);  // on another screen than `v`
  const QRectF current(10, 20, 300, 200);
  // The previous frame wins over the current one and is returned untouched, neither moved into the
  // visible frame nor clamped to it.
  expectRect(WindowSnapGeometry::calculateFrame(T::restore, F::half, v, 8, 8, current, previous), previous);
  expectRect(WindowSnapGeometry::calculateFrame(T::restore, F::half, v, 8, 8, current), current);
  expectRect(WindowSnapGeometry::calculateFrame(T::restore, F::half, v, 8, 8), {8, 8, 984, 784});
  // Other targets ignore the remembered frame.
  expectRect(WindowSnapGeometry::calculateFrame(T::maximize, F::half, v, 0, 0, current, previous), v);
}

TEST(WindowSnapGeometryTest, Sectors) {
  // The dead zone is a radius whose edge already counts as outside: 22 gives a sector, 21.9 gives
  // none.
  const double dz = 22;
  const struct {
    double dx, dy;
    std::optional<T> expected;
  } rows[] = {
      {30, 0, T::right},        {0, 30, T::bottom},      {0, -30, T::top},       {-30, 0, T::left},
      {22, 0, T::right},        {21.9, 0, std::nullopt}, {0, 0, std::nullopt},   {30, 30, T::bottomRight},
      {-30, 30, T::bottomLeft}, {-30, -30, T::topLeft},  {30, -30, T::topRight}, {-30, -1e-9, T::left},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.dx << "," << row.dy);
    EXPECT_EQ(WindowSnapGeometry::sector(row.dx, row.dy, dz), row.expected);
  }
  // Each sector owns its lower boundary: just below and just at every 45° step.
  auto at = [&](double degrees) {
    // A radius of 100 keeps each probe well outside the dead zone, so the angle alone decides the
    // result.
    const double rad = degrees * std::numbers::pi / 180;
    return WindowSnapGeometry::sector(100 * std::cos(rad), 100 * std::sin(rad), dz);
  };
  const struct {
    double degrees;
    T below, at;
  } boundaries[] = {
      {-157.5, T::left, T::topLeft},     {-112.5, T::topLeft, T::top},     {-67.5, T::top, T::topRight},
      {-22.5, T::topRight, T::right},    {22.5, T::right, T::bottomRight}, {67.5, T::bottomRight, T::bottom},
      {112.5, T::bottom, T::bottomLeft}, {157.5, T::bottomLeft, T::left},
  };
  // Probes 1e-6 degrees to either side, since a sine and cosine pair need not give back the exact
  // boundary angle.
  for (const auto& b : boundaries) {
    SCOPED_TRACE(b.degrees);
    EXPECT_EQ(at(b.degrees - 1e-6), b.below);
    EXPECT_EQ(at(b.degrees + 1e-6), b.at);
  }
}

TEST(WindowSnapGeometryTest, SectorAtExactBoundaryAngles) {
  // Offsets whose computed angle is exactly ±22.5 and ±157.5 degrees.
  auto exactOffset = [](double degrees) {
    const double rad = degrees * std::numbers::pi / 180;
    double dx = std::cos(rad), dy = std::sin(rad);
    for (int i = 0; i < 1000; ++i) {
      const double a = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
      if (a == degrees) break;
      dy = std::nextafter(dy, a < degrees ? (dy + 1) : (dy - 1));
    }
    // The sector checks below say something about the boundary only if the angle is hit exactly,
    // so that precondition is itself checked.
    EXPECT_EQ(std::atan2(dy, dx) * 180.0 / std::numbers::pi, degrees);
    return std::pair{dx * 100, dy * 100};
  };
  // At equality the sector with the larger angles wins: 22.5 is already bottomRight, and -22.5 is
  // right rather than topRight.
  auto [x1, y1] = exactOffset(22.5);
  EXPECT_EQ(WindowSnapGeometry::sector(x1, y1, 22), T::bottomRight);
  auto [x2, y2] = exactOffset(-22.5);
  EXPECT_EQ(WindowSnapGeometry::sector(x2, y2, 22), T::right);
  auto [x3, y3] = exactOffset(157.5);
  EXPECT_EQ(WindowSnapGeometry::sector(x3, y3, 22), T::left);
  auto [x4, y4] = exactOffset(-157.5);
  EXPECT_EQ(WindowSnapGeometry::sector(x4, y4, 22), T::topLeft);
}

TEST(WindowSnapGeometryTest, AdjacentDisplay) {
  const std::vector<SnapScreen> two = {{{0, 0, 1000, 800}, {0, 0, 1000, 800}},
                                       {{1000, 0, 1000, 800}, {1000, 0, 1000, 800}}};
  // The offset is taken as a share of the source screen and applied to the free space on the
  // target. For x, 600 / 1000 = 0.6 of 1000 - 400 gives 360, so 1360; for y, 100 / 800 = 0.125 of
  // 800 - 300 gives 62.5.
  auto r = WindowSnapGeometry::calculateAdjacentDisplayFrame({600, 100, 400, 300}, two, true, 0);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->targetIndex, 1);
  expectRect(r->targetFrame, {1360, 62.5, 400, 300});

  // One screen: nothing.
  EXPECT_FALSE(
      WindowSnapGeometry::calculateAdjacentDisplayFrame({0, 0, 100, 100}, std::span(two).first(1), true, 0));

  // Listed out of order: sorted by minX, wrapping from the rightmost to the leftmost.
  const std::vector<SnapScreen> three = {{{1000, 0, 1000, 800}, {1000, 0, 1000, 780}},
                                         {{2000, 0, 1000, 800}, {2000, 0, 1000, 780}},
                                         {{0, 0, 1000, 800}, {0, 0, 1000, 780}}};
  r = WindowSnapGeometry::calculateAdjacentDisplayFrame({2100, 100, 400, 300}, three, true, 8);
  ASSERT_TRUE(r);
  // The index refers to the caller's list and not to the sorted order: the leftmost screen stands
  // third in the list, so the wrap gives 2.
  EXPECT_EQ(r->targetIndex, 2);
  r = WindowSnapGeometry::calculateAdjacentDisplayFrame({2100, 100, 400, 300}, three, false, 8);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->targetIndex, 0);
  // A centre on no screen counts as the leftmost screen.
  r = WindowSnapGeometry::calculateAdjacentDisplayFrame({5000, 5000, 400, 300}, three, true, 8);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->targetIndex, 0);
  // A centre on the shared edge x = 1000 belongs to the right-hand screen.
  r = WindowSnapGeometry::calculateAdjacentDisplayFrame({800, 100, 400, 300}, three, true, 8);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->targetIndex, 1);

  // A small window keeps at least 200 × 150.
  r = WindowSnapGeometry::calculateAdjacentDisplayFrame({0, 0, 100, 80}, two, true, 0);
  ASSERT_TRUE(r);
  expectRect(r->targetFrame, {1000, 0, 200, 150});
}

TEST(WindowSnapGeometryTest, Conversions) {
  const double h = 1000;
  const QRectF ax(100, 50, 300, 200);
  // A flip mirrors the rectangle's far edge, so its height counts too: 1000 - 50 - 200 = 750.
  // Applying the flip again restores the original.
  const QRectF cocoa = WindowSnapGeometry::axToCocoa(ax, h);
  expectRect(cocoa, {100, 750, 300, 200});
  expectRect(WindowSnapGeometry::cocoaToAX(cocoa, h), ax);
  // A point has no height to subtract, so y is simply 1000 - 40.
  EXPECT_EQ(WindowSnapGeometry::axToCocoa(QPointF(10, 40), h), QPointF(10, 960));
  // A screen above-right of the primary one: (1920, 1000, 1280, 800) in y-up space.
  expectRect(WindowSnapGeometry::cocoaToSwiftUI({2000, 1500, 200, 100}, {1920, 1000, 1280, 800}),
             {80, 200, 200, 100});
}

TEST(WindowSnapGeometryTest, HalfOpenContainmentAndIntersection) {
  const QRectF r(0, 0, 100, 50);
  EXPECT_TRUE(WindowSnapGeometry::containsHalfOpen(r, {0, 0}));
  // The lower edges belong to the rectangle and the upper ones do not, so a point on an edge
  // shared by two screens lies on one of them.
  EXPECT_FALSE(WindowSnapGeometry::containsHalfOpen(r, {100, 10}));
  EXPECT_FALSE(WindowSnapGeometry::containsHalfOpen(r, {10, 50}));
  EXPECT_EQ(WindowSnapGeometry::intersectionArea(r, {100, 0, 50, 50}), 0);
  // The overlap runs from 90 to 100 and from 40 to 50, thus 10 × 10.
  EXPECT_EQ(WindowSnapGeometry::intersectionArea(r, {90, 40, 50, 50}), 100);
}
