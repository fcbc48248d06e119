#pragma once

#include "ui/ThemeCard.h"

namespace corvane {

class ThemedLabel;

// The "Cursor Response Curve" card of the Mouse tab: cursor speed against hand speed for the
// current speed multiplier and acceleration gain (a straight line in 1:1 mode), over a fixed
// reference curve. A picture only: it draws the values it is given and writes nothing.
class AccelerationCurveGraph : public ThemeCard {
  Q_OBJECT
 public:
  static constexpr int kPlotHeight = 78;

  AccelerationCurveGraph(double speed, double acceleration, bool is1to1Disabled, QWidget* parent = nullptr);

  void setValues(double speed, double acceleration, bool is1to1Disabled);

  double speed() const { return speed_; }
  double acceleration() const { return acceleration_; }
  bool is1to1Disabled() const { return is1to1_; }
  QString responseLegendText() const;
  QString referenceLegendText() const;
  QWidget* plot() const;

 private:
  class Plot;

  double speed_;
  double acceleration_;
  bool is1to1_;
  ThemedLabel* referenceLegend_;
  ThemedLabel* responseLegend_;
  Plot* plot_;
};

}  // namespace corvane
