#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

namespace corvane {

// How keys and key combinations are shown to the user, the way Linux desktops name them:
// modifiers in the order Ctrl, Alt, Shift, Super, joined to the key by "+" ("Ctrl+Shift+Z",
// "Super+Left"). The command modifier is posted as the Super key, so it is named Super. Only
// the shown text changes: stored names keep the key table's own form.
class KeyLabels {
 public:
  KeyLabels() = delete;

  // "Ctrl+Alt+Shift+Super" for the event-flag modifiers present; empty when none is.
  static QString modifiers(uint64_t eventFlags);
  // The desktop's name of a key: "Left", "Backspace", "Delete", "Super", "Page Up", "F5", "K".
  static QString key(uint16_t keyCode);
  // The name of a key as stored (a key-table name such as "Left Arrow" or "Command"); any
  // other text (a character, a plugin's own name) is shown as it is.
  static QString keyNamed(QStringView storedName);
  // The modifiers and the key, joined by "+": "Ctrl+Shift+Z", or just "Escape".
  static QString shortcut(uint64_t eventFlags, const QString& keyLabel);
};

}  // namespace corvane
