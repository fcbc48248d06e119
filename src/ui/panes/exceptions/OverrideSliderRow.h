#pragma once

#include "model/Setting.h"
#include "ui/panes/exceptions/OverrideRowContext.h"

#include <QWidget>

#include <functional>
#include <optional>

class QSlider;

namespace corvane {

class OverrideResetButton;
class ThemedLabel;

// A numeric override: the title with, while the field inherits, "Inheriting (global)", else the
// per-app value and a Reset link; below, a stepped slider on the effective value. The slider has
// no Override button: its first move by the user stores the moved-to value. Showing a value never
// writes (the slider mirrors it silently, rounded to its steps and clamped to its range).
class OverrideSliderRow : public QWidget {
  Q_OBJECT
 public:
  struct Setup {
    QString title;
    std::optional<double> AppException::*field;
    DoubleSetting SettingsStore::*global;
    double lower, upper, step;
    std::function<QString(double)> valueText;    // the per-app value
    std::function<QString(double)> inheritText;  // the whole inherit line for a global value
  };

  OverrideSliderRow(const OverrideRowContext& context, Setup setup, QWidget* parent = nullptr);

  // Only the slider is disabled (dimmed to 40 %); the header and its Reset stay usable.
  void setSliderEnabled(bool enabled);

  QString title() const;
  // The inherit line while inheriting, else the value text.
  QString statusText() const;
  bool isOverridden() const;
  OverrideResetButton* resetButton() const { return reset_; }
  QSlider* slider() const { return slider_; }
  // The value of slider position k.
  double valueAt(int position) const;

 private:
  void refresh();
  int positionFor(double value) const;

  OverrideRowContext context_;
  Setup setup_;
  ThemedLabel* title_;
  ThemedLabel* inherit_;
  ThemedLabel* value_;
  OverrideResetButton* reset_;
  QSlider* slider_;
  bool overridden_ = false;
};

}  // namespace corvane
