#pragma once

#include "ui/panes/exceptions/OverrideRowContext.h"

#include <QWidget>

namespace corvane {

class OverrideCheckboxRow;
class OverrideSliderRow;
class OverrideSwitchRow;

// The inspector's Scroll tab: smooth scrolling, speed, animation duration and acceleration, and
// the two inversions of one application. The duration is counted in display frames, as the
// engine reads it and the global scroll pane shows it.
class ScrollOverridesTab : public QWidget {
  Q_OBJECT
 public:
  ScrollOverridesTab(const OverrideRowContext& context, QWidget* parent = nullptr);

  OverrideSwitchRow* smoothScrolling() const { return smooth_; }
  OverrideSliderRow* speed() const { return speed_; }
  OverrideSliderRow* duration() const { return duration_; }
  OverrideSliderRow* acceleration() const { return acceleration_; }
  OverrideCheckboxRow* verticalInvert() const { return vertical_; }
  OverrideCheckboxRow* horizontalInvert() const { return horizontal_; }

 private:
  OverrideSwitchRow* smooth_;
  OverrideSliderRow* speed_;
  OverrideSliderRow* duration_;
  OverrideSliderRow* acceleration_;
  OverrideCheckboxRow* vertical_;
  OverrideCheckboxRow* horizontal_;
};

}  // namespace corvane
