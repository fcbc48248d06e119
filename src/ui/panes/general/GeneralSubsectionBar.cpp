/*
 * Feeds the shared picker bar with one entry per settings sub-tab and with two lambdas that read
 * and write the selection in the store.
 */
#include "ui/panes/general/GeneralSubsectionBar.h"

#include "model/SettingsStore.h"

namespace corvane {

namespace {

QList<SubTabPickerBar::Entry> entriesOfGeneralSubsectionBar() {
  QList<SubTabPickerBar::Entry> entries;
  for (SettingsSubsection subTab : allCases<SettingsSubsection>())
    entries.append({toString(subTab), systemImage(subTab), QStringLiteral("settingsSubsection-") + toString(subTab)});
  return entries;
}

}  // namespace

// Reading gives int(subTab), writing takes a position in allCases; the two agree only while the
// enum's values count from 0 in the order of allCases.
GeneralSubsectionBar::GeneralSubsectionBar(SettingsStore& settings, QWidget* parent)
    : SubTabPickerBar(
          settings, SettingKey::selectedSettingsSubsection, entriesOfGeneralSubsectionBar(), [&settings] { return int(settings.selectedSettingsSubsection()); },
          [&settings](int index) { settings.selectedSettingsSubsection.set(allCases<SettingsSubsection>()[size_t(index)]); }, parent) {
  setObjectName(QStringLiteral("generalSubsectionBar"));
}

}  // namespace corvane
