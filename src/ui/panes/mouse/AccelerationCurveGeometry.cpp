/*
 * Turns the speed and gain settings into sampled points for drawing. The response curve takes its
 * end height and its bend from two small helpers, then walks across the plot at a fixed step; the
 * reference curve depends on the plot's size alone. No state is kept, and a size that cannot be
 * drawn gives an empty polygon.
 */
#include "ui/panes/mouse/AccelerationCurveGeometry.h"

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

// Zero is allowed, so a widget without a size yet still gets points. An infinite width has to be
// refused, as the sampling loops would never end.
bool validPlot(double w, double h) {
  return std::isfinite(w) && std::isfinite(h) && w >= 0 && h >= 0;
}

}  // namespace

double AccelerationCurveGeometry::exponent(double acceleration) {
  if (std::isnan(acceleration)) acceleration = 1.0;
  return 1.0 + 0.8 * acceleration;
}

double AccelerationCurveGeometry::heightFactor(double speed, bool is1to1) {
  const double floor = is1to1 ? 0.3 : 0.4;
  if (std::isnan(speed)) return floor;
  // Speed 2 gives 0.8 of the height, or about 0.67 in 1:1 mode; speed 5 is cut to 1.
  return std::clamp(speed / (is1to1 ? 3.0 : 2.5), floor, 1.0);
}

QPolygonF AccelerationCurveGeometry::referenceCurve(double w, double h) {
  QPolygonF points;
  if (!validPlot(w, h)) return points;
  // Room for the start point and the sample at x = 0 besides the full steps: width 10 gives 2 + 2
  // = 4 points, the last at x = 8.
  points.reserve(int(w / kReferenceStep) + 2);
  points << QPointF(0, h);
  for (double x = 0; x <= w; x += kReferenceStep)
    points << QPointF(x, h - kReferenceTop * h * std::pow(w > 0 ? x / w : 0, 1.8));
  return points;
}

QPolygonF AccelerationCurveGeometry::responseCurve(double w, double h, double speed, double acceleration,
                                                   bool is1to1) {
  QPolygonF points;
  if (!validPlot(w, h)) return points;
  const double k = heightFactor(speed, is1to1);
  const double p = exponent(acceleration);
  points.reserve(int(w / kResponseStep) + 2);
  points << QPointF(0, h);
  for (double x = 0; x <= w; x += kResponseStep) {
    // A plot of width 0 still gets its sample at x = 0, and the test avoids dividing 0 by 0.
    const double t = w > 0 ? x / w : 0;
    double y = h - (is1to1 ? t : std::pow(t, p)) * h * k;
    // A steep bend (a negative gain) overshoots the top: drawn along the top edge.
    if (!(y >= 0)) y = std::isnan(y) ? h : 0;
    points << QPointF(x, y);
  }
  return points;
}

QString AccelerationCurveGeometry::referenceLegend() {
  return QStringLiteral("Desktop Default");
}

QString AccelerationCurveGeometry::responseLegend(bool is1to1) {
  return is1to1 ? QStringLiteral("1:1 Linear Mode") : QStringLiteral("Smooth Acceleration");
}

}  // namespace corvane
