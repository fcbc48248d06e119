#pragma once

#include "ui/MenuBarRow.h"

namespace corvane {

class SettingsStore;
template <typename T>
class AtomicSetting;
using BoolSetting = AtomicSetting<bool>;

// A menu-bar row with a check box bound to a Boolean setting: a click writes the negation, and
// the row follows every change of the setting, wherever it is made, with the bouncy spring.
class MenuBarToggle : public MenuBarRow {
  Q_OBJECT
 public:
  MenuBarToggle(const QString& label, const QString& systemImage, SettingsStore& settings, BoolSetting& isOn,
                QWidget* parent = nullptr);

  bool isOn() const { return on_; }
  // The check box's scale: 1.05 when on, 1.0 when off (in between while springing).
  qreal checkScale() const { return scale_; }

 private:
  class CheckBox;
  void refresh(bool animated);

  BoolSetting& setting_;
  CheckBox* box_;
  bool on_ = false;
  qreal scale_ = 1.0;
};

}  // namespace corvane
