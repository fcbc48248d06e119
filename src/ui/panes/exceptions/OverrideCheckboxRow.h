#pragma once

#include "model/Setting.h"
#include "ui/panes/exceptions/OverrideRowContext.h"

#include <QWidget>

#include <optional>

namespace corvane {

class OverrideResetButton;
class SettingsCheckbox;

// A Boolean override without a status line: a checkbox on the effective value, so the first
// click on an inheriting one stores the opposite of the global value, followed by a Reset link
// while the field is set.
class OverrideCheckboxRow : public QWidget {
  Q_OBJECT
 public:
  struct Setup {
    QString label;
    std::optional<bool> AppException::*field;
    BoolSetting SettingsStore::*global;
  };

  OverrideCheckboxRow(const OverrideRowContext& context, Setup setup, QWidget* parent = nullptr);

  bool isOverridden() const;
  SettingsCheckbox* checkbox() const { return checkbox_; }
  OverrideResetButton* resetButton() const { return reset_; }

 private:
  void refresh();
  void write(std::optional<bool> value);

  OverrideRowContext context_;
  Setup setup_;
  SettingsCheckbox* checkbox_;
  OverrideResetButton* reset_;
};

}  // namespace corvane
