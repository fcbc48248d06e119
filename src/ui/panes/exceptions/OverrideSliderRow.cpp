/*
 * Edits one optional double of an exception through an integer slider whose position counts steps
 * from the lower bound. A user's move is converted by valueAt() and stored, Reset stores an empty
 * field, and both leave the display to refresh(). In the other direction refresh() converts the
 * own or global value with positionFor() and moves the slider silently.
 */
#include "ui/panes/exceptions/OverrideSliderRow.h"

#include "model/SettingsStore.h"
#include "ui/SettingBinding.h"
#include "ui/SmoothTheme.h"
#include "ui/ThemedLabel.h"
#include "ui/panes/exceptions/OverrideResetButton.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace corvane {

OverrideSliderRow::OverrideSliderRow(const OverrideRowContext& context, Setup setup, QWidget* parent)
    : QWidget(parent), context_(context), setup_(std::move(setup)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* header = new QHBoxLayout;
  header->setSpacing(6);
  title_ = new ThemedLabel(setup_.title, ThemedLabel::Style::primary, this);
  title_->setFont(SmoothTheme::font(11, QFont::Medium));
  header->addWidget(title_);
  header->addStretch(1);
  inherit_ = new ThemedLabel(QString(), ThemedLabel::Style::tertiary, this);
  inherit_->setFont(SmoothTheme::font(10));
  header->addWidget(inherit_);
  value_ = new ThemedLabel(QString(), ThemedLabel::Style::accent, this);
  value_->setFont(SmoothTheme::font(11, QFont::Bold, 0, true));
  header->addWidget(value_);
  reset_ = new OverrideResetButton(10, this);
  header->addWidget(reset_);
  column->addLayout(header);

  slider_ = new QSlider(Qt::Horizontal, this);
  // The 1e-9 saves the last position when division falls just short: 0.3 / 0.1 gives
  // 2.9999999999999996, which floor alone would turn into 2. A range that is no whole number of
  // steps ends early: 0 to 1 by 0.3 has top position 3, value 0.9.
  slider_->setRange(0, std::max(0, int(std::floor((setup_.upper - setup_.lower) / setup_.step + 1e-9))));
  slider_->setFocusPolicy(Qt::StrongFocus);
  column->addWidget(slider_);

  // Programmatic positions are set with signals blocked, so this runs for the user's moves only.
  connect(slider_, &QSlider::valueChanged, this, [this](int position) {
    // Slider tracking is on by default, so a drag stores a value at each position it reports, not
    // only on release.
    AppException exception = context_.exception.get();
    exception.*setup_.field = valueAt(position);
    context_.exception.set(exception);
  });
  connect(reset_, &QAbstractButton::clicked, this, [this] {
    AppException exception = context_.exception.get();
    exception.*setup_.field = std::nullopt;
    context_.exception.set(exception);
  });
  followSetting(context_.settings, SettingKey::exceptionsData, this, [this] { refresh(); });
  followSetting(context_.settings, (context_.settings.*setup_.global).key(), this, [this] { refresh(); });
}

void OverrideSliderRow::refresh() {
  const std::optional<double> own = context_.exception.get().*setup_.field;
  const double global = (context_.settings.*setup_.global)();
  overridden_ = own.has_value();
  inherit_->setVisible(!overridden_);
  value_->setVisible(overridden_);
  reset_->setVisible(overridden_);
  // The label shows the stored number itself, even where the slider can only show a rounded or
  // clamped position.
  if (overridden_)
    value_->setText(setup_.valueText(*own));
  else
    inherit_->setText(setup_.inheritText(global));
  // Holds until the function returns. Unblocked, a stored 0.52 on a 0.05 grid from 0 would move
  // the slider to 10 and be written back as 0.5, and an inheriting field would become an override.
  const QSignalBlocker block(slider_);
  slider_->setValue(positionFor(own.value_or(global)));
}

int OverrideSliderRow::positionFor(double value) const {
  const double ratio = (value - setup_.lower) / setup_.step;
  // NaN would pass through clamp, and its conversion to int is undefined. Infinities need no test,
  // as clamp brings them to an end of the range.
  if (std::isnan(ratio)) return 0;
  return int(std::clamp(std::round(ratio), 0.0, double(slider_->maximum())));
}

double OverrideSliderRow::valueAt(int position) const {
  const double value = setup_.lower + std::clamp(position, 0, slider_->maximum()) * setup_.step;
  // Steps such as 0.05 accumulate binary error; store the value the step grid names.
  const double rounded = std::round(value / setup_.step) * setup_.step;
  // Six decimals cut the remaining binary tail: position 3 with lower 0 and step 0.1 arrives as
  // 0.30000000000000004 and leaves as 0.3.
  return std::clamp(std::round(rounded * 1e6) / 1e6, setup_.lower, setup_.upper);
}

void OverrideSliderRow::setSliderEnabled(bool enabled) {
  slider_->setEnabled(enabled);
  if (enabled) {
    // The widget owns its effect and deletes the old one when another or null is set, so repeated
    // calls do not pile up effects.
    slider_->setGraphicsEffect(nullptr);
    return;
  }
  auto* dim = new QGraphicsOpacityEffect(slider_);
  dim->setOpacity(0.4);
  slider_->setGraphicsEffect(dim);
}

QString OverrideSliderRow::title() const {
  return title_->text();
}

QString OverrideSliderRow::statusText() const {
  // The hidden label keeps its last text, so the flag from refresh() has to choose between the
  // two.
  return overridden_ ? value_->text() : inherit_->text();
}

bool OverrideSliderRow::isOverridden() const {
  return overridden_;
}

}  // namespace corvane
