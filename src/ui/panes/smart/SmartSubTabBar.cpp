/*
 * Feeds the generic picker bar with the Smart sub-tabs and ties its index to the stored selection.
 */
#include "ui/panes/smart/SmartSubTabBar.h"

#include "model/SettingsStore.h"

namespace corvane {

namespace {

QList<SubTabPickerBar::Entry> entriesOfSmartSubTabBar() {
  QList<SubTabPickerBar::Entry> entries;
  for (SmartSubTab subTab : allCases<SmartSubTab>())
    entries.append({toString(subTab), systemImage(subTab), QStringLiteral("smartSubTab-") + toString(subTab)});
  return entries;
}

}  // namespace

// Reading casts the enum to int while writing looks the index up in allCases, so each enumerator's
// value must equal its position there.
SmartSubTabBar::SmartSubTabBar(SettingsStore& settings, QWidget* parent)
    : SubTabPickerBar(
          settings, SettingKey::selectedSmartSubTab, entriesOfSmartSubTabBar(), [&settings] { return int(settings.selectedSmartSubTab()); },
          [&settings](int index) { settings.selectedSmartSubTab.set(allCases<SmartSubTab>()[size_t(index)]); }, parent) {
  setObjectName(QStringLiteral("smartSubTabBar"));
}

}  // namespace corvane
