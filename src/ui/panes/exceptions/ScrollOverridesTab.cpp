/*
 * Lays out one application's scroll overrides as a column of rows, with the two inversions side by
 * side at its foot. Each row is given the shared context and a pair of member pointers, one to the
 * exception's own value and one to the store's global value, so this code only describes the rows
 * and holds no setting itself. The rows are children of the tab, which deletes them.
 */
#include "ui/panes/exceptions/ScrollOverridesTab.h"

#include "model/SettingsStore.h"
#include "ui/panes/exceptions/OverrideCheckboxRow.h"
#include "ui/panes/exceptions/OverrideSliderRow.h"
#include "ui/panes/exceptions/OverrideSwitchRow.h"
#include "ui/panes/exceptions/OverrideTexts.h"
#include "ui/panes/smart/SmartControls.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace corvane {

ScrollOverridesTab::ScrollOverridesTab(const OverrideRowContext& context, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("scrollOverridesTab"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  using namespace OverrideTexts;

  // Both member pointers must name the same setting; a mismatched pair of the same types would
  // still compile and set one value against another.
  smooth_ = new OverrideSwitchRow(
      context,
      {QStringLiteral("Smooth Scrolling"), 11.5, QFont::DemiBold, &AppException::smoothScrollEnabled,
       &SettingsStore::smoothScrollEnabled, QStringLiteral("ON"), QStringLiteral("OFF"),
       QStringLiteral("Custom: Enabled"), QStringLiteral("Custom: Discrete/Disabled")},
      this);
  column->addWidget(smooth_);
  column->addWidget(SmartControls::divider(this));
  // The last two entries turn numbers into text: `multiplier` for a value, and the lambda for the
  // global one, which it formats the same way before wrapping it with `inheriting`.
  speed_ = new OverrideSliderRow(
      context,
      {QStringLiteral("Scroll Speed Multiplier"), &AppException::scrollSpeed, &SettingsStore::scrollSpeed,
       0.1, 5.0, 0.05, multiplier, [](double global) { return inheriting(multiplier(global)); }},
      this);
  column->addWidget(speed_);
  duration_ =
      new OverrideSliderRow(context,
                            {QStringLiteral("Scroll Animation Duration"), &AppException::scrollDuration,
                             &SettingsStore::scrollDuration, 10, 80, 1, frames, inheritedFrames},
                            this);
  column->addWidget(duration_);
  // The global value's text goes through `integerPart` here, while the row's own value uses
  // `whole`.
  acceleration_ =
      new OverrideSliderRow(context,
                            {QStringLiteral("Scroll Acceleration"), &AppException::scrollAcceleration,
                             &SettingsStore::scrollAcceleration, 0, 60, 1, whole,
                             [](double global) { return inheriting(integerPart(global)); }},
                            this);
  column->addWidget(acceleration_);
  column->addWidget(SmartControls::divider(this));

  // Made without a parent; addLayout() below hands it to the column, and with it to the tab.
  auto* inversions = new QHBoxLayout;
  inversions->setSpacing(20);
  vertical_ = new OverrideCheckboxRow(context,
                                      {QStringLiteral("Invert Vertical Scroll"),
                                       &AppException::verticalInvert, &SettingsStore::verticalInvert},
                                      this);
  inversions->addWidget(vertical_);
  // The stretch takes the spare width, so the two checkboxes sit at opposite ends of the line.
  inversions->addStretch(1);
  horizontal_ = new OverrideCheckboxRow(context,
                                        {QStringLiteral("Invert Horizontal Scroll"),
                                         &AppException::horizontalInvert, &SettingsStore::horizontalInvert},
                                        this);
  inversions->addWidget(horizontal_);
  column->addLayout(inversions);
}

}  // namespace corvane
