/*
 * Builds closed ring-segment paths from two arcs and lays them out as equal menu slices or as
 * fixed-width dial sectors, each paired with the point for its symbol.
 */
#include "ui/panes/smart/RadialMiniatureGeometry.h"

#include <QtMath>

#include <cmath>

namespace corvane {

QPainterPath RadialMiniatureGeometry::ringSegment(QPointF center, double inner, double outer, double start,
                                                  double end) {
  // Qt measures arcs counter-clockwise in degrees on screen; these angles run clockwise.
  const double startDeg = -qRadiansToDegrees(start);
  // A quarter from -π/2 to 0 gives startDeg 90 and sweepDeg -90: from the top, clockwise to the
  // right.
  const double sweepDeg = -qRadiansToDegrees(end - start);
  const QRectF outerRect(center.x() - outer, center.y() - outer, 2 * outer, 2 * outer);
  const QRectF innerRect(center.x() - inner, center.y() - inner, 2 * inner, 2 * inner);
  QPainterPath path;
  path.arcMoveTo(outerRect, startDeg);
  path.arcTo(outerRect, startDeg, sweepDeg);
  path.lineTo(center + inner * QPointF(std::cos(end), std::sin(end)));
  // Starts at the angle where the outer arc ended and sweeps the opposite way, so closing the path
  // adds only the straight edge at start.
  path.arcTo(innerRect, startDeg + sweepDeg, -sweepDeg);
  path.closeSubpath();
  return path;
}

std::vector<RadialMiniatureGeometry::Wedge> RadialMiniatureGeometry::menuSlices(int count, double radius) {
  std::vector<Wedge> wedges;
  if (count <= 0) return wedges;
  wedges.reserve(size_t(count));
  const QPointF c = center(radius);
  const double span = 2 * M_PI / count;
  // The symbol sits 55% of the way across the ring: for radius 60 that is 10 + 0.55 * 50 = 37.5
  // from the centre.
  const double distance = kMenuInner + 0.55 * (radius - kMenuInner);
  for (int i = 0; i < count; ++i) {
    const double start = i * span - M_PI / 2;
    const double middle = start + span / 2;
    wedges.push_back({ringSegment(c, kMenuInner, radius, start, start + span),
                      c + distance * QPointF(std::cos(middle), std::sin(middle))});
  }
  return wedges;
}

std::vector<RadialMiniatureGeometry::Wedge> RadialMiniatureGeometry::dialSectors(
    std::span<const double> anglesDegrees, double radius) {
  std::vector<Wedge> wedges;
  wedges.reserve(anglesDegrees.size());
  const QPointF c = center(radius);
  // Half of a 45° sector, taken to either side of the direction.
  const double half = qDegreesToRadians(22.5);
  const double distance = kDialInner + 0.52 * (radius - kDialInner);
  for (double degrees : anglesDegrees) {
    const double theta = qDegreesToRadians(degrees);
    wedges.push_back({ringSegment(c, kDialInner, radius, theta - half, theta + half),
                      c + distance * QPointF(std::cos(theta), std::sin(theta))});
  }
  return wedges;
}

}  // namespace corvane
