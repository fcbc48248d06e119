#pragma once

#include <QString>

#include <functional>

class QObject;

namespace corvane {

class LoginItems;
class SettingsStore;

// Keeps the "launchAtLogin" setting and the desktop's login item (an XDG autostart entry) in
// step. The setting is what the switch shows; the login item is what the desktop runs.
class LaunchAtLogin {
 public:
  // `console` takes the failure line; empty: standard output.
  LaunchAtLogin(SettingsStore& settings, LoginItems& loginItems, std::function<void(const QString&)> console = {});

  // Shows the login item as it really is (it may have been removed outside the application),
  // without asking the desktop to change anything.
  void readRealState();
  // Asks the desktop to register or remove the login item once. On failure the console gets
  // the reason and the setting goes back to the other value, silently: that write asks the
  // desktop nothing, so a failing desktop is never asked again and again.
  bool request(bool enabled);
  // After the settings were replaced wholesale (a restored profile, a reset): brings the login
  // item in line with the setting, when they differ.
  void alignWithSetting();
  // Calls request() for every later change of the setting (by the switch or any other writer)
  // while `context` lives, except the restores this object makes itself.
  void follow(QObject* context);

  static constexpr const char* kFailurePrefix = "[Corvane] Failed to toggle launch at login: ";

 private:
  void restore(bool value);

  SettingsStore& settings_;
  LoginItems& loginItems_;
  std::function<void(const QString&)> console_;
  bool quiet_ = false;
};

}  // namespace corvane
