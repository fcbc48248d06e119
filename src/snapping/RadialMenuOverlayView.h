#pragma once

#include "snapping/RadialOverlayView.h"

#include <vector>

namespace corvane {

class RadialMenuManager;
class SettingsStore;

// The radial menu's content: dims the screen and draws the pie, one equal wedge per
// slice of the open menu starting at twelve o'clock and going clockwise, each with its
// symbol and (when enabled) its label; the wedge under the pointer is lit. Reads the
// manager and the settings, never changes them.
class RadialMenuOverlayView : public RadialOverlayView {
  Q_OBJECT

 public:
  RadialMenuOverlayView(RadialMenuManager& manager, SettingsStore& settings, QWidget* parent = nullptr);

  // Slice i of n, in degrees clockwise on screen from three o'clock.
  static double sliceStartDegrees(int index, int count);
  static double sliceMiddleDegrees(int index, int count);

  static constexpr double kMaximumRadius = 4096;
  double pieRadius() const;
  QRectF pieFrame() const;

 protected:
  void paintWheel(QPainter& painter, QPointF center, double now) override;
  bool showsWheel() const override;
  QPointF globalCenter() const override;
  bool isAnimating(double now) const override;

 private:
  void highlightChanged();

  RadialMenuManager& manager_;
  SettingsStore& settings_;
  std::vector<AnimatedValue> sliceLit_;
};

}  // namespace corvane
