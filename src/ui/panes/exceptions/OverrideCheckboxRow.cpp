/*
 * Edits one optional Boolean of an application's exception through a checkbox and a Reset link.
 * Clicks only go to write(), which stores the exception; the widgets are brought up to date in
 * refresh(), registered for changes of the stored exceptions and of the global setting.
 */
#include "ui/panes/exceptions/OverrideCheckboxRow.h"

#include "model/SettingsStore.h"
#include "ui/SettingBinding.h"
#include "ui/SettingsCheckbox.h"
#include "ui/panes/exceptions/OverrideResetButton.h"

#include <QHBoxLayout>

namespace corvane {

OverrideCheckboxRow::OverrideCheckboxRow(const OverrideRowContext& context, Setup setup, QWidget* parent)
    : QWidget(parent), context_(context), setup_(std::move(setup)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  checkbox_ = new SettingsCheckbox(setup_.label, false, 10.5, this);
  row->addWidget(checkbox_);
  reset_ = new OverrideResetButton(9.5, this);
  row->addWidget(reset_);
  connect(checkbox_, &SettingsCheckbox::changedByUser, this, [this](bool on) { write(on); });
  connect(reset_, &QAbstractButton::clicked, this, [this] { write(std::nullopt); });
  followSetting(context_.settings, SettingKey::exceptionsData, this, [this] { refresh(); });
  followSetting(context_.settings, (context_.settings.*setup_.global).key(), this, [this] { refresh(); });
}

// Changes one field in a fresh copy, so the other fields keep what is stored at that moment.
void OverrideCheckboxRow::write(std::optional<bool> value) {
  AppException exception = context_.exception.get();
  exception.*setup_.field = value;
  context_.exception.set(exception);
}

void OverrideCheckboxRow::refresh() {
  const std::optional<bool> own = context_.exception.get().*setup_.field;
  // An own value of false wins over a global true: value_or falls back only when the field is
  // absent.
  checkbox_->setOn(own.value_or((context_.settings.*setup_.global)()));
  reset_->setVisible(own.has_value());
}

bool OverrideCheckboxRow::isOverridden() const {
  return reset_->isVisibleTo(this);
}

}  // namespace corvane
