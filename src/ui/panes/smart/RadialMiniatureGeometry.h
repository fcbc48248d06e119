#pragma once

#include <QPainterPath>
#include <QPointF>

#include <span>
#include <vector>

namespace corvane {

// The shapes of the two static miniatures on the Smart tab (the radial menu and the window
// dial): ring segments around a centre and the point each segment's symbol sits on. Angles are
// in radians from the positive x axis with y growing downward, so they run clockwise on screen.
class RadialMiniatureGeometry {
 public:
  struct Wedge {
    QPainterPath path;
    QPointF iconCenter;
  };

  // The ring between two radii from start to end: outer arc forward, inner arc back, closed.
  static QPainterPath ringSegment(QPointF center, double inner, double outer, double start, double end);
  // Both miniatures are squares of side 2r + 12, centred on (r + 6, r + 6).
  static double side(double radius) { return 2 * radius + 12; }
  static QPointF center(double radius) { return QPointF(radius + 6, radius + 6); }

  // The menu: count equal slices from the top, clockwise, between radius 10 and r; none for 0.
  static constexpr double kMenuInner = 10;
  static std::vector<Wedge> menuSlices(int count, double radius);
  // The dial: one 45° sector around each direction, between radius 12 and r.
  static constexpr double kDialInner = 12;
  static std::vector<Wedge> dialSectors(std::span<const double> anglesDegrees, double radius);
};

}  // namespace corvane
