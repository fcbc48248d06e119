#pragma once

#include "model/KeyShortcut.h"

#include <QStringView>

#include <optional>

namespace corvane {

// Reads a shortcut written as text, as plugin documents carry them: leading
// modifiers as glyphs (⌃⌥⇧⌘) or word prefixes (ctrl, alt/opt, shift, cmd, any
// case), optionally separated by spaces, "+" or "-", then one key by its table
// name or a single character ("cmd+shift+k", "⌘⇧K", "Ctrl-Alt-Delete", "cmd+-").
class KeyShortcutParser {
 public:
  KeyShortcutParser() = delete;

  // Absent when the text names no key.
  static std::optional<KeyShortcut> parse(QStringView text);
};

}  // namespace corvane
