/*
 * Turns scroll settings into plot coordinates and display texts, without keeping state. The curve
 * and any single point on it come from the same curvePoint(), so something placed with that
 * function lies on the drawn curve.
 */
#include "ui/panes/scroll/ScrollCurveGeometry.h"

#include "engine/ScrollSmoother.h"
#include "ui/panes/scroll/ScrollText.h"

namespace corvane {

QPointF ScrollCurveGeometry::curvePoint(double t, double width, double height, double brakePoint) {
  // Screen y grows downwards, so the eased value is subtracted. In a plot 108 high, 0 gives 104,
  // 0.5 gives 54 and 1 gives 4.
  return QPointF(t * width, height - (height - 8) * ScrollSmoother::easeOutCubic(t, brakePoint) - 4);
}

QPolygonF ScrollCurveGeometry::curve(double width, double height, double brakePoint) {
  QPolygonF points;
  points.reserve(kCurveSegments + 1);
  // The start is set directly, without asking the easing function, so the curve begins exactly 4
  // above the bottom edge.
  points << QPointF(0, height - 4);
  for (int i = 1; i <= kCurveSegments; ++i)
    points << curvePoint(double(i) / kCurveSegments, width, height, brakePoint);
  return points;
}

double ScrollCurveGeometry::markerX(double duration, double width) {
  // 26 frames on a plot 300 wide stand at 26 / 60 × 300 = 130.
  const double x = duration / kPlotFrames * width;
  if (x >= width) return width;
  // NaN fails the comparison above and is the one value not equal to itself, which is how it is
  // caught here.
  return x == x ? x : 0;  // NaN: at the start
}

QString ScrollCurveGeometry::brakeBadge(double brakePoint) {
  // The brake point is a fraction: 0.4 reads as 40%.
  return QStringLiteral("Brake: ") + wholeNumberText(brakePoint * 100) + QStringLiteral("%");
}

QString ScrollCurveGeometry::coastBadge(double duration) {
  return QStringLiteral("Coast: ") + wholeNumberText(duration) + QStringLiteral("f");
}

QString ScrollCurveGeometry::gainBadge(double speed) {
  return QStringLiteral("Gain: ") + QString::asprintf("%.1fx", speed);
}

QString ScrollCurveGeometry::coastCompleteCaption(double duration) {
  return QStringLiteral("Coast Complete (") + wholeNumberText(duration) + QStringLiteral("f)");
}

}  // namespace corvane
