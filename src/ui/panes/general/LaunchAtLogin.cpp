/*
 * Carries changes between the launch-at-login setting and the desktop's login item in both
 * directions. The observer set up by follow() passes setting changes to request(), while
 * readRealState() and a failed request write back through restore(), which raises quiet_ so that
 * the observer skips them.
 */
#include "ui/panes/general/LaunchAtLogin.h"

#include "model/SettingsStore.h"
#include "platform/LoginItems.h"

#include <QObject>

#include <cstdio>

namespace corvane {

LaunchAtLogin::LaunchAtLogin(SettingsStore& settings, LoginItems& loginItems,
                             std::function<void(const QString&)> console)
    : settings_(settings), loginItems_(loginItems), console_(std::move(console)) {}

void LaunchAtLogin::restore(bool value) {
  // The flag covers just the notifications delivered inside set(), so it must be up before the
  // write and down right after it.
  quiet_ = true;
  settings_.launchAtLogin.set(value);
  quiet_ = false;
}

void LaunchAtLogin::readRealState() {
  const bool real = loginItems_.isEnabled();
  if (settings_.launchAtLogin() != real) restore(real);
}

bool LaunchAtLogin::request(bool enabled) {
  const std::optional<QString> failure = loginItems_.setEnabled(enabled);
  if (!failure) return true;
  const QString line = QString::fromLatin1(kFailurePrefix) + *failure;
  if (console_) {
    console_(line);
  } else {
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
  }
  // After a failed request(true) the setting is false again.
  restore(!enabled);
  return false;
}

void LaunchAtLogin::alignWithSetting() {
  const bool wanted = settings_.launchAtLogin();
  if (loginItems_.isEnabled() != wanted) request(wanted);
}

void LaunchAtLogin::follow(QObject* context) {
  settings_.observe(SettingKey::launchAtLogin, context, [this] {
    if (!quiet_) request(settings_.launchAtLogin());
  });
}

}  // namespace corvane
