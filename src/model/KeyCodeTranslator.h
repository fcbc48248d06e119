#pragma once
// Maps Qt keys to and from the virtual key codes that shortcuts are stored in
// (US layout). The shortcut recorder and any real event poster share it.

#include "model/KeyShortcut.h"

#include <QKeyCombination>
#include <Qt>

#include <cstdint>
#include <optional>

namespace corvane {

class KeyCodeTranslator {
 public:
  KeyCodeTranslator() = delete;

  // The code of a Qt key. With Qt::KeypadModifier the numeric-pad keys are
  // meant; shifted symbols ("!", "{") give the code of the key that types them.
  static std::optional<uint16_t> fromQtKey(int qtKey, Qt::KeyboardModifiers modifiers = {});
  // The Qt key that a code stands for; numeric-pad keys carry Qt::KeypadModifier.
  // Absent for keys Qt has no name for (Fn, codes outside the US layout).
  static std::optional<QKeyCombination> toQtKey(uint16_t keyCode);

  // Meta ↔ command, Alt ↔ option, Control ↔ control, Shift ↔ shift; other bits are dropped.
  static uint64_t eventFlagsFromQt(Qt::KeyboardModifiers modifiers);
  static Qt::KeyboardModifiers qtModifiersFromEventFlags(uint64_t flags);

  // The shortcut a pressed key combination records, named from the key table.
  static std::optional<KeyShortcut> shortcutFromQt(QKeyCombination combination);
};

}  // namespace corvane
