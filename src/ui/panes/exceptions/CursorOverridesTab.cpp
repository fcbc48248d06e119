/*
 * Stacks a speed slider, a raw motion switch and an acceleration slider, each tied to a field of
 * the exception and to the global setting behind it. The rows get the shared context and their
 * descriptions; the tab adds just the one dependency between them, by watching the stored
 * exceptions and the global switch to enable or disable the curve's slider.
 */
#include "ui/panes/exceptions/CursorOverridesTab.h"

#include "model/SettingsStore.h"
#include "ui/SettingBinding.h"
#include "ui/panes/exceptions/OverrideSliderRow.h"
#include "ui/panes/exceptions/OverrideSwitchRow.h"
#include "ui/panes/exceptions/OverrideTexts.h"
#include "ui/panes/smart/SmartControls.h"

#include <QVBoxLayout>

namespace corvane {

CursorOverridesTab::CursorOverridesTab(const OverrideRowContext& context, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("cursorOverridesTab"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  using namespace OverrideTexts;
  // Wraps the plain multiplier text, so a slider's own and inherited values are written in the
  // same number format.
  auto inheritedMultiplier = [](double global) { return inheriting(multiplier(global)); };

  // The two member pointers pair the application's field with its global counterpart. They must
  // name the same quantity, or the row would inherit from an unrelated setting.
  speed_ =
      new OverrideSliderRow(context,
                            {QStringLiteral("Cursor Speed Multiplier"), &AppException::cursorSpeed,
                             &SettingsStore::cursorSpeed, 0.1, 5.0, 0.05, multiplier, inheritedMultiplier},
                            this);
  column->addWidget(speed_);
  column->addWidget(SmartControls::divider(this));
  // "macOS Native" would name another system's pointer acceleration: here it is the desktop's.
  raw_ = new OverrideSwitchRow(
      context,
      {QStringLiteral("1:1 Raw Mouse Acceleration (Gaming Mode)"), 11, QFont::Medium,
       &AppException::disableAcceleration, &SettingsStore::disableAcceleration, QStringLiteral("Disabled"),
       QStringLiteral("Desktop Native"), QStringLiteral("Custom: 1:1 Raw (Acceleration Off)"),
       QStringLiteral("Custom: Normal Acceleration")},
      this);
  column->addWidget(raw_);
  column->addWidget(SmartControls::divider(this));
  curve_ = new OverrideSliderRow(
      context,
      {QStringLiteral("Cursor Acceleration Curve"), &AppException::cursorAcceleration,
       &SettingsStore::cursorAcceleration, 0, 3.0, 0.05, multiplier, inheritedMultiplier},
      this);
  column->addWidget(curve_);

  // The context is captured by value because this outlives the constructor, and
  // ExceptionInspector::makeBody() passes a local one.
  auto follow = [this, context] {
    // The application's own value wins even when it is false: with own false and global true the
    // slider is enabled. Only an unset value falls through to the global one.
    const std::optional<bool> own = context.exception.get().disableAcceleration;
    curve_->setSliderEnabled(!own.value_or(context.settings.disableAcceleration()));
  };
  // Both settings are needed, as either the own or the global value can change the outcome.
  followSetting(context.settings, SettingKey::exceptionsData, this, follow);
  followSetting(context.settings, SettingKey::disableAcceleration, this, follow);
}

}  // namespace corvane
