/*
 * Builds the general sub-tab as one column of cards: the startup switches, the analytics switch
 * and the about card. Each switch is made from a row that pairs its texts with a setting of the
 * store, and the launch-at-login one is also tied to the desktop through login_. The constructor
 * first brings that setting in line with the real login item, then builds the switches, and only
 * then starts to follow later changes.
 */
#include "ui/panes/general/GeneralSubTab.h"

#include "model/SettingsStore.h"
#include "ui/PremiumSection.h"
#include "ui/SettingsToggle.h"
#include "ui/panes/PaneControls.h"
#include "ui/panes/general/AboutCard.h"

#include <QVBoxLayout>

namespace corvane {

GeneralSubTab::GeneralSubTab(SettingsStore& settings, LoginItems& loginItems, const QUrl& webSite,
                             std::function<void(const QString&)> console, QWidget* parent)
    : QWidget(parent), login_(settings, loginItems, std::move(console)) {
  setObjectName(QStringLiteral("generalSubTab"));
  // Shown as it really is: the autostart entry may have been removed outside Corvane.
  login_.readRealState();

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);

  auto* startup = new PremiumSection(QStringLiteral("Startup & Window Behavior"), QStringLiteral("macwindow"), this);
  const PaneToggleRow kStartupRows[] = {
      {"Launch at login", &SettingsStore::launchAtLogin,
       "Automatically launch Corvane silently in the background when you log in."},
      {"Show icon in the system tray", &SettingsStore::showInMenuBar,
       "When enabled, Corvane displays a quick access status icon in the panel's system tray."},
      {"Show as a regular application", &SettingsStore::showInDock,
       "When disabled, Corvane runs quietly in the background from its tray icon."},
  };
  for (const PaneToggleRow& row : kStartupRows) {
    SettingsToggle* toggle = makeSettingToggle(settings, row, startup);
    startup->addWidget(toggle);
    // The row is found by its member pointer, not its label, so rewording a title is harmless.
    // This is where launchAtLogin_ gets its value, so the row must stay in the table.
    if (row.setting == &SettingsStore::launchAtLogin) launchAtLogin_ = toggle;
  }
  column->addWidget(startup);
  // The sub-tab itself is the context, which ends the watch together with the widget.
  login_.follow(this);

  auto* privacy = new PremiumSection(QStringLiteral("Privacy & Diagnostics"), QStringLiteral("hand.raised.fill"), this);
  privacy->addWidget(makeSettingToggle(settings,
                                       {"Share anonymous analytics & error logs", &SettingsStore::enableAnalytics,
                                        "Sends limited anonymous data including any errors, to improve Corvane."},
                                       privacy));
  column->addWidget(privacy);

  about_ = new AboutCard(webSite, this);
  column->addWidget(about_);
}

}  // namespace corvane
