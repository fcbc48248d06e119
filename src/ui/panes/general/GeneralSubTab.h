#pragma once

#include "ui/panes/general/LaunchAtLogin.h"

#include <QUrl>
#include <QWidget>

namespace corvane {

class AboutCard;
class SettingsToggle;

// The general sub-tab of the Settings tab: startup and tray behaviour, analytics and the about
// card. When shown it reads whether Corvane really starts at login, and every later change of
// that setting registers or removes the login item.
class GeneralSubTab : public QWidget {
  Q_OBJECT
 public:
  GeneralSubTab(SettingsStore& settings, LoginItems& loginItems, const QUrl& webSite,
                std::function<void(const QString&)> console, QWidget* parent = nullptr);

  SettingsToggle* launchAtLoginToggle() const { return launchAtLogin_; }
  AboutCard* aboutCard() const { return about_; }

 private:
  LaunchAtLogin login_;
  SettingsToggle* launchAtLogin_;
  AboutCard* about_;
};

}  // namespace corvane
