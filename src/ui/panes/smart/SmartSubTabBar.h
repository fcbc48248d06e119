#pragma once

#include "model/SmartSubTab.h"
#include "ui/panes/SubTabPickerBar.h"

namespace corvane {

// The row of the five Smart sub-tabs; the selection is the store's.
class SmartSubTabBar : public SubTabPickerBar {
  Q_OBJECT
 public:
  explicit SmartSubTabBar(SettingsStore& settings, QWidget* parent = nullptr);

  QAbstractButton* button(SmartSubTab subTab) const { return buttonAt(int(subTab)); }
  bool isSelected(SmartSubTab subTab) const { return isSelectedAt(int(subTab)); }
};

}  // namespace corvane
