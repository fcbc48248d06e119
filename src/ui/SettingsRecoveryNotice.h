#pragma once

#include "ui/NoticeStrip.h"

#include <QString>

class QPushButton;

namespace corvane {

class UserDefaults;

// The settings window's strip that says the settings file could not be read, that Corvane
// started with its default settings, and where the unreadable file was kept. Shown until the
// user dismisses it; then neither it nor the tray says it again.
class SettingsRecoveryNotice : public NoticeStrip {
  Q_OBJECT
 public:
  static QString title();
  // The sentence for the file kept at `keptFile`.
  static QString message(const QString& keptFile);

  explicit SettingsRecoveryNotice(UserDefaults& defaults, QWidget* parent = nullptr);

  QPushButton* dismissButton() const { return dismiss_; }

 private:
  UserDefaults& defaults_;
  QPushButton* dismiss_;
};

}  // namespace corvane
