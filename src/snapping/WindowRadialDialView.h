#pragma once

#include "snapping/RadialOverlayView.h"
#include "model/SnapFraction.h"
#include "model/WindowSnapTarget.h"

#include <array>
#include <optional>

namespace corvane {

class SettingsStore;
class WindowRadialDialManager;

// The window dial's content: dims the screen and draws the wheel of eight snap
// sectors around the hub at the dial's centre, lighting the sector under the pointer
// (or the hub, with the centre action's symbol, inside the dead zone). Reads the
// manager and the settings, never changes them.
class WindowRadialDialView : public RadialOverlayView {
  Q_OBJECT

 public:
  struct SectorItem {
    WindowSnapTarget target;
    double angleDeg;  // the sector's middle, clockwise on screen from three o'clock
    const char* icon;
    const char* label;
    bool isHalf;  // an edge target whose size fraction is shown
  };
  static const std::array<SectorItem, 8>& sectors();

  static constexpr double kDefaultRadius = 120;
  static constexpr double kMaximumRadius = 4096;

  WindowRadialDialView(WindowRadialDialManager& manager, SettingsStore& settings, QWidget* parent = nullptr);

  // The stored radius, or 120 when it is not positive.
  double wheelRadius() const;
  // The wheel's layout square in view coordinates.
  QRectF wheelFrame() const;

  // The caption under a sector's icon: the label, with the fraction for a highlighted
  // half sector at one or two thirds ("Right (2/3)").
  static QString fractionTitle(const SectorItem& item, std::optional<WindowSnapTarget> highlighted,
                               SnapFraction fraction);

 protected:
  void paintWheel(QPainter& painter, QPointF center, double now) override;
  bool showsWheel() const override;
  QPointF globalCenter() const override;
  bool isAnimating(double now) const override;

 private:
  void highlightChanged();

  WindowRadialDialManager& manager_;
  SettingsStore& settings_;
  std::array<AnimatedValue, 8> sectorLit_;
  AnimatedValue hubLit_{1};
};

}  // namespace corvane
