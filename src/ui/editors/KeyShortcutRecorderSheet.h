#pragma once

#include "model/KeyShortcut.h"

#include <QDialog>

#include <cstdint>
#include <optional>

class QKeyEvent;
class QPushButton;

namespace corvane {

class ThemedLabel;

// The small modal sheet that records one key combination. While it is shown it captures the
// keyboard of the whole application (an application event filter, installed on show and removed
// on every way the sheet closes), so no shortcut of any window fires: every key press is recorded,
// Escape, Return and Tab included, together with the modifiers held when it went down, and the
// last key wins. Modifier presses alone record nothing, and changing the modifiers after the key
// leaves the recording as it was. "Save Shortcut" emits shortcutSaved and closes; "Cancel" closes.
class KeyShortcutRecorderSheet : public QDialog {
  Q_OBJECT
 public:
  explicit KeyShortcutRecorderSheet(QWidget* parent = nullptr);
  ~KeyShortcutRecorderSheet() override;

  std::optional<uint16_t> recordedKeyCode() const { return keyCode_; }
  uint64_t recordedModifiers() const { return modifiers_; }
  // The recorded combination as shown, or the placeholder.
  QString displayText() const;
  bool isMonitoring() const { return monitoring_; }

  QPushButton* saveButton() const { return save_; }
  QPushButton* cancelButton() const { return cancel_; }

  // Records a key press as the capture does; false when it records nothing (a modifier alone, a key
  // the key table cannot name).
  bool record(const QKeyEvent& event);
  void saveShortcut();

  void done(int result) override;

 signals:
  void shortcutSaved(const corvane::KeyShortcut& shortcut);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  class Display;
  void startMonitoring();
  void stopMonitoring();
  void refresh();

  std::optional<uint16_t> keyCode_;
  uint64_t modifiers_ = 0;
  bool monitoring_ = false;
  Display* display_;
  QPushButton* save_;
  QPushButton* cancel_;
};

}  // namespace corvane
