#pragma once

#include "ui/NoticeStrip.h"

#include <QString>

namespace corvane {

class UserDefaults;

// The settings window's strip that says the settings file cannot be written (a full disk, a
// read-only folder): changes still apply, and are saved once writing works again. It follows the
// store, and goes away by itself after the next successful write.
class SettingsSaveNotice : public NoticeStrip {
  Q_OBJECT
 public:
  static QString title();
  static QString message(const QString& reason);

  explicit SettingsSaveNotice(UserDefaults& defaults, QWidget* parent = nullptr);

 private:
  void sync();

  UserDefaults& defaults_;
};

}  // namespace corvane
