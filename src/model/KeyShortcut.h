#pragma once

#include "model/DecodeResult.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>

#include <cstdint>

namespace corvane {

// One key combination: a virtual key code, modifier bits in the event-flag
// layout (EventFlags) and the key's name as shown to the user.
struct KeyShortcut {
  uint16_t keyCode = 0;
  uint64_t modifiers = 0;
  QString keyName;

  // Decimal modifiers, "-", decimal key code ("1048576-40" for command+K); the name takes no part.
  QString id() const;
  // The combination as Linux desktops show it: "Ctrl+Shift+Z", "Super+Left".
  QString displayName() const;
  // The combination as settings and plugin files write it, which parses back to the same keys:
  // modifier marks in the order ⌃⌥⇧⌘, then the key's name ("⌘⇧K").
  QString storedText() const;

  QJsonObject toJson() const;
  static DecodeResult<KeyShortcut> fromJson(const QJsonValue& value);

  friend bool operator==(const KeyShortcut&, const KeyShortcut&) = default;
};

inline size_t qHash(const KeyShortcut& shortcut, size_t seed = 0) noexcept {
  return qHashMulti(seed, shortcut.keyCode, shortcut.modifiers, shortcut.keyName);
}

}  // namespace corvane
