/*
 * Checks the geometry and the texts of the scroll curve plot as pure functions, without a widget.
 * Points are compared with ScrollSmoother's own easing, so the drawn curve cannot drift from the
 * scrolling it depicts.
 */
#include "engine/ScrollSmoother.h"
#include "ui/panes/scroll/ScrollCurveGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvane {
namespace {

using Scroll = ScrollCurveGeometry;

TEST(ScrollCurveGeometryTest, TheCurveIsTheSmoothersEasingAcrossThePlot) {
  const double w = 600, h = 85;
  for (double brake : {1.0, 0.1, 0.35}) {
    // 61 points make 60 equal steps, so index 15 lies at t = 15 / 60 = 0.25. A margin of 4 at top
    // and bottom leaves h - 8 for the curve, and y grows downwards: it starts at h - 4 and ends at
    // 4.
    const QPolygonF curve = Scroll::curve(w, h, brake);
    ASSERT_EQ(curve.size(), 61);
    EXPECT_EQ(curve.front(), QPointF(0, h - 4));
    EXPECT_DOUBLE_EQ(curve.back().x(), w);
    EXPECT_DOUBLE_EQ(curve.back().y(), 4);
    const double t = 0.25;
    EXPECT_DOUBLE_EQ(curve[15].y(), h - (h - 8) * ScrollSmoother::easeOutCubic(t, brake) - 4);
  }
  // Exponent 1.38 at the default brake point, 4.44 at 0.1: the low brake point rises faster.
  EXPECT_DOUBLE_EQ(Scroll::curvePoint(0.5, 1, 100, 1.0).y(), 100 - 92 * (1 - std::pow(0.5, 1.38)) - 4);
  EXPECT_DOUBLE_EQ(Scroll::curvePoint(0.5, 1, 100, 0.1).y(), 100 - 92 * (1 - std::pow(0.5, 4.44)) - 4);
  // Above 0.95 the curve is that of 0.95.
  EXPECT_EQ(Scroll::curve(300, 85, 1.0), Scroll::curve(300, 85, 0.95));
}

TEST(ScrollCurveGeometryTest, MarkerAndTexts) {
  // 60 frames span the full width, so 30 of 600 lands at 300. Longer durations stop at the right
  // edge, and an unreadable one goes to 0.
  EXPECT_DOUBLE_EQ(Scroll::markerX(30, 600), 300);
  EXPECT_DOUBLE_EQ(Scroll::markerX(60, 600), 600);
  EXPECT_DOUBLE_EQ(Scroll::markerX(120, 600), 600);
  EXPECT_DOUBLE_EQ(Scroll::markerX(std::nan(""), 600), 0);

  EXPECT_EQ(Scroll::brakeBadge(0.35), QStringLiteral("Brake: 35%"));
  EXPECT_EQ(Scroll::brakeBadge(1.0), QStringLiteral("Brake: 100%"));
  EXPECT_EQ(Scroll::coastBadge(16), QStringLiteral("Coast: 16f"));
  // Frames are cut, not rounded: 16.9 shows 16.
  EXPECT_EQ(Scroll::coastBadge(16.9), QStringLiteral("Coast: 16f"));
  EXPECT_EQ(Scroll::gainBadge(1.0), QStringLiteral("Gain: 1.0x"));
  EXPECT_EQ(Scroll::gainBadge(2.54), QStringLiteral("Gain: 2.5x"));
  EXPECT_EQ(Scroll::coastCompleteCaption(16), QStringLiteral("Coast Complete (16f)"));
  // A value too large for a 64-bit integer is held at its maximum before the conversion, which
  // would otherwise be undefined.
  EXPECT_EQ(Scroll::coastCompleteCaption(1e300), QStringLiteral("Coast Complete (9223372036854775807f)"));
}

}  // namespace
}  // namespace corvane
