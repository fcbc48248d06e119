#include "ui/panes/mouse/AccelerationCurveGeometry.h"
#include "ui/panes/mouse/CursorSpeedBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvane {
namespace {

using Accel = AccelerationCurveGeometry;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(AccelerationCurveGeometryTest, ExponentAndHeightFactor) {
  EXPECT_DOUBLE_EQ(Accel::exponent(0), 1.0);
  EXPECT_DOUBLE_EQ(Accel::exponent(1), 1.8);
  EXPECT_DOUBLE_EQ(Accel::exponent(3), 3.4);
  EXPECT_DOUBLE_EQ(Accel::exponent(kNaN), 1.8);  // drawn like the default gain

  struct Case {
    double speed;
    bool is1to1;
    double k;
  } cases[] = {
      {0.1, false, 0.4}, {1.0, false, 0.4},     {1.5, false, 0.6}, {2.5, false, 1.0},
      {10, false, 1.0},  {kNaN, false, 0.4},    {-kInf, false, 0.4}, {kInf, false, 1.0},
      {0.9, true, 0.3},  {1.0, true, 1.0 / 3}, {3.0, true, 1.0},   {kNaN, true, 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.speed << (c.is1to1 ? " 1:1" : ""));
    EXPECT_NEAR(Accel::heightFactor(c.speed, c.is1to1), c.k, 1e-12);
  }
}

TEST(AccelerationCurveGeometryTest, CurvesSampleTheirStepsAndStartBottomLeft) {
  // A plot 301 wide: the response at 0, 3, …, 300 and the reference at 0, 4, …, 300; neither at 301.
  const QPolygonF response = Accel::responseCurve(301, 78, 1, 1, false);
  ASSERT_EQ(response.size(), 1 + 101);
  EXPECT_EQ(response.front(), QPointF(0, 78));
  EXPECT_EQ(response[1], QPointF(0, 78));
  EXPECT_DOUBLE_EQ(response.back().x(), 300);
  const QPolygonF reference = Accel::referenceCurve(301, 78);
  ASSERT_EQ(reference.size(), 1 + 76);
  EXPECT_DOUBLE_EQ(reference.back().x(), 300);

  // A width that is a multiple of the step ends on the right edge: the reference at 85 %.
  const QPolygonF edge = Accel::referenceCurve(300, 100);
  EXPECT_DOUBLE_EQ(edge.back().x(), 300);
  EXPECT_NEAR(edge.back().y(), 15, 1e-9);
}

TEST(AccelerationCurveGeometryTest, ResponseCurveEndsAtTheHeightFactor) {
  struct Case {
    double speed, gain;
    bool is1to1;
    double endY;  // in a 300 × 100 plot
  } cases[] = {
      {1.0, 1.0, false, 60},       // defaults: 40 % up
      {2.5, 1.0, false, 0},        // top-right corner
      {10, 3.0, false, 0},
      {1.0, 1.0, true, 100 - 100.0 / 3},
      {0.5, 2.0, true, 70},        // 1:1 floor; the gain does nothing
      {3.0, 0.0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.speed << " " << c.gain << (c.is1to1 ? " 1:1" : ""));
    const QPolygonF curve = Accel::responseCurve(300, 100, c.speed, c.gain, c.is1to1);
    EXPECT_NEAR(curve.back().y(), c.endY, 1e-9);
    for (const QPointF& point : curve) {
      EXPECT_GE(point.y(), 0);
      EXPECT_LE(point.y(), 100);
    }
  }
}

TEST(AccelerationCurveGeometryTest, ShapeFollowsTheGainAndTheMode) {
  // Gain 0 and 1:1 mode are straight lines; the defaults bend like the reference curve.
  for (const auto& curve : {Accel::responseCurve(300, 100, 1, 0, false), Accel::responseCurve(300, 100, 1, 2.5, true)}) {
    const double k = (100 - curve.back().y()) / 300;
    for (const QPointF& point : curve) EXPECT_NEAR(100 - point.y(), point.x() * k, 1e-9);
  }
  const QPolygonF defaults = Accel::responseCurve(300, 100, 1, 1, false);
  const QPolygonF reference = Accel::referenceCurve(300, 100);
  // At x = 150 (t = 0.5): response 0.4 · 0.5^1.8, reference 0.85 · 0.5^1.8 of the height.
  EXPECT_NEAR(100 - defaults[1 + 50].y(), 40 * std::pow(0.5, 1.8), 1e-9);
  EXPECT_NEAR(100 - reference[1 + 37].y(), 85 * std::pow(148.0 / 300, 1.8), 1e-9);
  // A higher gain bends the curve further down at low hand speed.
  EXPECT_GT(Accel::responseCurve(300, 100, 1, 3, false)[11].y(), defaults[11].y());
}

TEST(AccelerationCurveGeometryTest, UnusualInputsDrawInsideThePlot) {
  for (double gain : {kNaN, kInf, -kInf, -5.0, 1e300}) {
    SCOPED_TRACE(gain);
    for (const QPointF& point : Accel::responseCurve(120, 78, 1, gain, false)) {
      EXPECT_FALSE(std::isnan(point.y()));
      EXPECT_GE(point.y(), 0);
      EXPECT_LE(point.y(), 78);
    }
  }
  EXPECT_TRUE(Accel::responseCurve(kInf, 78, 1, 1, false).isEmpty());
  EXPECT_TRUE(Accel::referenceCurve(kNaN, 78).isEmpty());
  EXPECT_EQ(Accel::referenceCurve(0, 78).size(), 2);
  EXPECT_EQ(Accel::referenceCurve(0, 78).back(), QPointF(0, 78));
}

TEST(AccelerationCurveGeometryTest, LegendTexts) {
  EXPECT_EQ(Accel::responseLegend(false), QStringLiteral("Smooth Acceleration"));
  EXPECT_EQ(Accel::responseLegend(true), QStringLiteral("1:1 Linear Mode"));
  EXPECT_EQ(Accel::referenceLegend(), QStringLiteral("Desktop Default"));
}

TEST(CursorSpeedBarTest, FractionAndFill) {
  struct Case {
    double speed;
    double fraction;
    double fill;  // of a 200-wide bar
  } cases[] = {
      {1.0, 0.9 / 9.9, 200 * 0.9 / 9.9},
      {0.1, 0, 6},  // the minimum still shows a short fill
      {10.0, 1, 200},
      {5.05, 0.5, 100},
      {0.0, 0, 6},
      {25, 1, 200},  // past the slider's end: the fill stops at the track's end
      {kNaN, 0, 6},
      {kInf, 1, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    EXPECT_NEAR(CursorSpeedBar::fraction(c.speed), c.fraction, 1e-12);
    EXPECT_NEAR(CursorSpeedBar::fillWidth(c.speed, 200), c.fill, 1e-9);
  }
  // A bar narrower than the minimum fill is filled exactly.
  EXPECT_DOUBLE_EQ(CursorSpeedBar::fillWidth(0.1, 4), 4);
}

}  // namespace
}  // namespace corvane
