/*
 * Names virtual key codes and finds codes by name, both from one constant table. Two lookup maps,
 * one by code and one by name, are filled from that table on first use and then only read, so a
 * row added to it appears in both directions. The display form of a shortcut does not use these
 * names; it is delegated to KeyLabels.
 */
#include "model/KeyCodeMapper.h"

#include "model/KeyLabels.h"

#include <QHash>

namespace corvane {

namespace {

struct NamedKey {
  uint16_t code;
  const char* name;
};

// Codes and names must each be unique, since a repeated one would replace the earlier entry in its
// map; the Numpad prefix keeps key 83 apart from 18, the main 1 key. Gaps such as 10 and 52 are
// codes without a name.
constexpr NamedKey kNamedKeys[] = {
    {0, "A"},
    {1, "S"},
    {2, "D"},
    {3, "F"},
    {4, "H"},
    {5, "G"},
    {6, "Z"},
    {7, "X"},
    {8, "C"},
    {9, "V"},
    {11, "B"},
    {12, "Q"},
    {13, "W"},
    {14, "E"},
    {15, "R"},
    {16, "Y"},
    {17, "T"},
    {18, "1"},
    {19, "2"},
    {20, "3"},
    {21, "4"},
    {22, "6"},
    {23, "5"},
    {24, "="},
    {25, "9"},
    {26, "7"},
    {27, "-"},
    {28, "8"},
    {29, "0"},
    {30, "]"},
    {31, "O"},
    {32, "U"},
    {33, "["},
    {34, "I"},
    {35, "P"},
    {36, "Return"},
    {37, "L"},
    {38, "J"},
    {39, "'"},
    {40, "K"},
    {41, ";"},
    {42, "\\"},
    {43, ","},
    {44, "/"},
    {45, "N"},
    {46, "M"},
    {47, "."},
    {48, "Tab"},
    {49, "Space"},
    {50, "`"},
    {51, "Delete"},
    {53, "Escape"},
    {55, "Command"},
    {56, "Shift"},
    {57, "Caps Lock"},
    {58, "Option"},
    {59, "Control"},
    {60, "Right Shift"},
    {61, "Right Option"},
    {62, "Right Control"},
    {63, "Fn"},
    {65, "Numpad ."},
    {67, "Numpad *"},
    {69, "Numpad +"},
    {71, "Numpad Clear"},
    {75, "Numpad /"},
    {76, "Numpad Enter"},
    {78, "Numpad -"},
    {81, "Numpad ="},
    {82, "Numpad 0"},
    {83, "Numpad 1"},
    {84, "Numpad 2"},
    {85, "Numpad 3"},
    {86, "Numpad 4"},
    {87, "Numpad 5"},
    {88, "Numpad 6"},
    {89, "Numpad 7"},
    {91, "Numpad 8"},
    {92, "Numpad 9"},
    {96, "F5"},
    {97, "F6"},
    {98, "F7"},
    {99, "F3"},
    {100, "F8"},
    {101, "F9"},
    {103, "F11"},
    {105, "F13"},
    {107, "F14"},
    {109, "F10"},
    {111, "F12"},
    {113, "F15"},
    {114, "Help"},
    {115, "Home"},
    {116, "Page Up"},
    {117, "Forward Delete"},
    {118, "F4"},
    {119, "End"},
    {120, "F2"},
    {121, "Page Down"},
    {122, "F1"},
    {123, "Left Arrow"},
    {124, "Right Arrow"},
    {125, "Down Arrow"},
    {126, "Up Arrow"},
};
// Adding or removing a row means changing this count too.
static_assert(std::size(kNamedKeys) == 104);

const QHash<QString, uint16_t>& nameToKeyCode() {
  // The language runs this initialiser once even if several threads arrive together; later calls
  // return the same table.
  static const QHash<QString, uint16_t> table = [] {
    QHash<QString, uint16_t> byName;
    for (const NamedKey& key : kNamedKeys) byName.insert(QString::fromLatin1(key.name), key.code);
    return byName;
  }();
  return table;
}

}  // namespace

const QMap<uint16_t, QString>& KeyCodeMapper::keyCodeToName() {
  static const QMap<uint16_t, QString> table = [] {
    QMap<uint16_t, QString> byCode;
    for (const NamedKey& key : kNamedKeys) byCode.insert(key.code, QString::fromLatin1(key.name));
    return byCode;
  }();
  return table;
}

QString KeyCodeMapper::name(uint16_t keyCode) {
  const QMap<uint16_t, QString>& table = keyCodeToName();
  const auto it = table.constFind(keyCode);
  if (it != table.constEnd()) return *it;
  // Code 10 gives "Key 10", a text for display only: keyCode does not find it and returns nothing.
  return QStringLiteral("Key ") + QString::number(keyCode);
}

std::optional<uint16_t> KeyCodeMapper::keyCode(QStringView name) {
  const QHash<QString, uint16_t>& table = nameToKeyCode();
  // The hash is keyed by QString, so the view has to be copied into one for the lookup.
  const auto it = table.constFind(name.toString());
  if (it == table.constEnd()) return std::nullopt;
  return *it;
}

QString KeyCodeMapper::shortcutString(uint16_t keyCode, uint64_t modifiers) {
  return KeyLabels::shortcut(modifiers, KeyLabels::key(keyCode));
}

}  // namespace corvane
