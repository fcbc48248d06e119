#pragma once

#include <QPointF>
#include <QPolygonF>
#include <QString>

namespace corvane {

// The scroll curve graph's drawing maths and texts: the smoother's own ease-out curve across
// the plot, the coast-length marker and the badges. No widgets, so it is tested directly.
class ScrollCurveGeometry {
 public:
  ScrollCurveGeometry() = delete;

  static constexpr int kCurveSegments = 60;
  // The frames the plot's width stands for.
  static constexpr double kPlotFrames = 60;

  // The curve at t (0 … 1) in a plot of width × height: from 4 pt above the bottom edge to
  // 4 pt below the top edge.
  static QPointF curvePoint(double t, double width, double height, double brakePoint);
  // kCurveSegments + 1 points from t = 0 to 1.
  static QPolygonF curve(double width, double height, double brakePoint);
  // Where the marker of a burst of `duration` frames stands: at the right edge from 60 on.
  static double markerX(double duration, double width);

  static QString brakeBadge(double brakePoint);
  static QString coastBadge(double duration);
  static QString gainBadge(double speed);
  static QString coastCompleteCaption(double duration);
};

}  // namespace corvane
