/*
 * Checks the geometry and painting of a radial wheel against the code that turns a pointer
 * position into a choice, so that the wedge drawn under the pointer is the one that gets picked.
 * The geometry tests place sample points by angle and distance, then ask both the wedge path and
 * the hit mapping about the same point. The last test paints into an off-screen image and compares
 * brightness instead of exact colours. Angles are in degrees, zero at three o'clock and growing
 * clockwise, while slices are laid out from twelve o'clock.
 */
#include "snapping/RadialWheelPainter.h"

#include "snapping/RadialMenuOverlayView.h"
#include "snapping/RadialMenuSlices.h"
#include "snapping/WindowRadialDialView.h"
#include "snapping/WindowSnapGeometry.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace corvane;
namespace P = RadialWheelPainter;

namespace {

// A point `distance` from `center` along `degrees`, clockwise on screen from three o'clock.
QPointF along(QPointF center, double degrees, double distance) {
  const double a = degrees * std::numbers::pi / 180;
  return center + QPointF(std::cos(a) * distance, std::sin(a) * distance);
}

// Mean of the three colour channels, from 0 to 1, at the pixel nearest to p, which must lie inside
// the image.
double brightness(const QImage& image, QPointF p) {
  const QColor c = image.pixelColor(p.toPoint());
  return (c.redF() + c.greenF() + c.blueF()) / 3;
}

}  // namespace

TEST(RadialWheelPainterTest, WedgesCoverExactlyTheDirectionsThatHighlightTheirSlice) {
  const QPointF center(300, 300);
  const double radius = 120;
  for (int count = 1; count <= 12; ++count) {
    std::vector<QPainterPath> wedges;
    for (int i = 0; i < count; ++i) {
      const double start = RadialMenuOverlayView::sliceStartDegrees(i, count);
      wedges.push_back(P::wedgePath(center, start, start + 360.0 / count, P::kInnerRadius, radius));
    }
    // Every 0.7° at three distances between hub and rim, off the borders themselves.
    const double span = 360.0 / count;
    for (double degrees = 0.1; degrees < 360; degrees += 0.7) {
      // Adding 90 measures from twelve o'clock, where slice 0 starts: with four slices, 45°
      // becomes 135 and leaves 45, the middle of slice 1. Samples within 0.05° of a border are
      // skipped, since rounding could put them on either side.
      const double intoSlice = std::fmod(degrees + 90, span);
      if (intoSlice < 0.05 || intoSlice > span - 0.05) continue;
      for (double distance : {30.0, 70.0, 115.0}) {
        const QPointF p = along(center, degrees, distance);
        const std::optional<int> index =
            radialMenuSliceIndex(p.x() - center.x(), p.y() - center.y(), count, 20);
        ASSERT_TRUE(index);
        // Checking each wedge, not just the chosen one, catches overlaps as well as gaps.
        for (int i = 0; i < count; ++i)
          ASSERT_EQ(wedges[size_t(i)].contains(p), i == *index)
              << count << " slices, " << degrees << "° at " << distance << ": wedge " << i;
      }
    }
    // Nothing inside the hub or past the rim.
    for (const QPainterPath& wedge : wedges) {
      EXPECT_FALSE(wedge.contains(along(center, 33, 10)));
      EXPECT_FALSE(wedge.contains(along(center, 33, 130)));
    }
  }
}

TEST(RadialWheelPainterTest, DialSectorsMatchTheManagersSectorMapping) {
  const QPointF center(300, 300);
  for (const WindowRadialDialView::SectorItem& item : WindowRadialDialView::sectors()) {
    const QPainterPath wedge =
        P::wedgePath(center, item.angleDeg - 22.5, item.angleDeg + 22.5, P::kInnerRadius, 120);
    // 21 stays 1.5° inside the 22.5° half-width, so both edges are probed without landing on a
    // border.
    for (double offset : {-21.0, 0.0, 21.0}) {
      const QPointF p = along(center, item.angleDeg + offset, 80);
      EXPECT_TRUE(wedge.contains(p)) << toString(item.target).toStdString() << " " << offset;
      EXPECT_EQ(WindowSnapGeometry::sector(p.x() - center.x(), p.y() - center.y(), 22), item.target);
    }
  }
}

TEST(RadialWheelPainterTest, LabelsSitMidwayAlongTheSliceMiddle) {
  // 8 slices: the first label at 22.5° clockwise from twelve o'clock.
  EXPECT_DOUBLE_EQ(RadialMenuOverlayView::sliceMiddleDegrees(0, 8), -67.5);
  const QPointF label = P::labelCenter({0, 0}, -67.5, 122);  // r = 22 + 100 × 0.52 = 74
  EXPECT_NEAR(std::hypot(label.x(), label.y()), 74, 1e-9);
  EXPECT_GT(label.x(), 0);
  EXPECT_LT(label.y(), 0);
  // 100 − 220 = −120 and 2 × 220 = 440: the frame leaves 20 beyond the radius on each side.
  EXPECT_EQ(P::wheelFrame({100, 100}, 200), QRectF(-120, -120, 440, 440));
}

TEST(RadialWheelPainterTest, LitWedgeIsBrighterThanThePlainOnesOnBothStyles) {
  for (bool liquidGlass : {false, true}) {
    SCOPED_TRACE(liquidGlass ? "liquid glass" : "dark");
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(60, 60, 60));
    QPainter painter(&image);
    const QPointF center(200, 200);
    for (int i = 0; i < 4; ++i) {
      const double start = RadialMenuOverlayView::sliceStartDegrees(i, 4);
      P::paintWedge(painter, center, start, start + 90, 120, i == 1 ? 1 : 0, liquidGlass);
    }
    painter.end();
    // Slice 1 of 4 spans three to six o'clock.
    const double lit = brightness(image, along(center, 45, 80));
    // These are the middles of slices 0, 2 and 3. The 0.05 margin asks for a difference of about
    // 13 levels out of 255.
    for (double degrees : {-45.0, 135.0, 225.0})
      EXPECT_GT(lit, brightness(image, along(center, degrees, 80)) + 0.05);
    // Outside the wheel the background is untouched; inside the hub too.
    EXPECT_NEAR(brightness(image, along(center, 45, 170)), 60 / 255.0, 0.01);
    EXPECT_NEAR(brightness(image, center), 60 / 255.0, 0.01);
  }
}
