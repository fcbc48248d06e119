#pragma once

#include <QMap>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace corvane {

// The one fixed table between virtual key codes (US layout) and key names, and
// the display form of a key combination. Stateless; the table is built on first use.
class KeyCodeMapper {
 public:
  KeyCodeMapper() = delete;

  // All 104 named keys, ordered by code.
  static const QMap<uint16_t, QString>& keyCodeToName();
  // The key's name, or "Key <code>" for a code the table does not name.
  static QString name(uint16_t keyCode);
  // The code of a table name; exact, case included ("K" is found, "k" is not).
  static std::optional<uint16_t> keyCode(QStringView name);
  // The combination as shown to the user: "Ctrl+Shift+K", "Super+Left" (see KeyLabels).
  static QString shortcutString(uint16_t keyCode, uint64_t modifiers);
};

}  // namespace corvane
