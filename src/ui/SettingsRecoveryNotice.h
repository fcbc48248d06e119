#pragma once

#include <QString>
#include <QWidget>

class QPushButton;

namespace corvane {

class ThemedLabel;
class UserDefaults;

// The settings window's strip that says the settings file could not be read, that Corvane
// started with its default settings, and where the unreadable file was kept. Shown until the
// user dismisses it; then neither it nor the tray says it again.
class SettingsRecoveryNotice : public QWidget {
  Q_OBJECT
 public:
  static QString title();
  // The sentence for the file kept at `keptFile`.
  static QString message(const QString& keptFile);

  explicit SettingsRecoveryNotice(UserDefaults& defaults, QWidget* parent = nullptr);

  QString text() const;
  QPushButton* dismissButton() const { return dismiss_; }

 private:
  UserDefaults& defaults_;
  ThemedLabel* title_;
  ThemedLabel* message_;
  QPushButton* dismiss_;
};

}  // namespace corvane
