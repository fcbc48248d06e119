#pragma once

#include "ui/panes/exceptions/OverrideRowContext.h"

#include <QWidget>

namespace corvane {

class OverrideSliderRow;
class OverrideSwitchRow;

// The inspector's Cursor tab: pointer speed, raw (unaccelerated) motion and the acceleration
// curve of one application. The curve's slider is disabled while raw motion is in effect for the
// application (its own setting, else the global one); its header and Reset stay usable.
class CursorOverridesTab : public QWidget {
  Q_OBJECT
 public:
  CursorOverridesTab(const OverrideRowContext& context, QWidget* parent = nullptr);

  OverrideSliderRow* speed() const { return speed_; }
  OverrideSwitchRow* rawAcceleration() const { return raw_; }
  OverrideSliderRow* accelerationCurve() const { return curve_; }

 private:
  OverrideSliderRow* speed_;
  OverrideSwitchRow* raw_;
  OverrideSliderRow* curve_;
};

}  // namespace corvane
