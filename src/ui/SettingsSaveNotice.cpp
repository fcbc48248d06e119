/*
 * Keeps a notice strip in step with the store's save failure. The observer covers later changes,
 * and the direct sync() in the constructor covers a failure that was there before the strip was
 * built.
 */
#include "ui/SettingsSaveNotice.h"

#include "model/UserDefaults.h"
#include "ui/ThemedLabel.h"

namespace corvane {

QString SettingsSaveNotice::title() {
  return QStringLiteral("Settings Cannot Be Saved");
}

QString SettingsSaveNotice::message(const QString& reason) {
  return QStringLiteral(
             "Corvane could not write its settings file: %1. Your changes apply now and are saved as "
             "soon as writing works again; the file on disk keeps the settings saved before.")
      .arg(reason);
}

SettingsSaveNotice::SettingsSaveNotice(UserDefaults& defaults, QWidget* parent)
    : NoticeStrip(title(), parent), defaults_(defaults) {
  setObjectName(QStringLiteral("settingsSaveNotice"));
  defaults_.addSaveFailureObserver(this, [this] { sync(); });
  sync();
}

void SettingsSaveNotice::sync() {
  // An empty reason stands for no failure and hides the strip.
  const QString reason = defaults_.saveFailure();
  messageLabel()->setText(message(reason));
  setVisible(!reason.isEmpty());
}

}  // namespace corvane
