#pragma once

#include "model/SettingsSubsection.h"
#include "ui/panes/SubTabPickerBar.h"

namespace corvane {

// The row of the Settings tab's four sub-tabs; the selection is the store's.
class GeneralSubsectionBar : public SubTabPickerBar {
  Q_OBJECT
 public:
  explicit GeneralSubsectionBar(SettingsStore& settings, QWidget* parent = nullptr);

  QAbstractButton* button(SettingsSubsection subTab) const { return buttonAt(int(subTab)); }
  bool isSelected(SettingsSubsection subTab) const { return isSelectedAt(int(subTab)); }
};

}  // namespace corvane
