#pragma once

#include <QPolygonF>
#include <QString>

namespace corvane {

// The response curve card's drawing maths: the points of the reference and response curves in
// a plot of width w and height h (y grows downwards; every curve starts at the bottom-left
// corner), and the legend texts. No widgets, so it is tested directly.
class AccelerationCurveGeometry {
 public:
  AccelerationCurveGeometry() = delete;

  // Horizontal distance between two samples of each curve.
  static constexpr double kReferenceStep = 4;
  static constexpr double kResponseStep = 3;
  // How high the reference curve ends on the right edge, as a share of the plot's height.
  static constexpr double kReferenceTop = 0.85;

  // The bend of the accelerated curve: 1 at gain 0, 1.8 at gain 1. A gain that is not a number
  // bends like the default gain 1.
  static double exponent(double acceleration);
  // How high the response curve ends, as a share of the plot's height: speed ÷ 2.5 within
  // 0.4 … 1, or in 1:1 mode speed ÷ 3 within 0.3 … 1. A speed that is not a number gives the floor.
  static double heightFactor(double speed, bool is1to1);

  // (0, h), then the points x = 0, 4, 8, … ≤ w.
  static QPolygonF referenceCurve(double w, double h);
  // (0, h), then the points x = 0, 3, 6, … ≤ w, never above the top edge.
  static QPolygonF responseCurve(double w, double h, double speed, double acceleration, bool is1to1);

  static QString referenceLegend();
  static QString responseLegend(bool is1to1);
};

}  // namespace corvane
