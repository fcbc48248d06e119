#include "model/KeyLabels.h"

#include "model/KeyCodeMapper.h"
#include "platform/InputEvent.h"

#include <QStringList>

namespace corvane {

namespace {

struct KeyLabel {
  uint16_t code;
  const char* label;
};

// Keys that Linux desktops name unlike the key table; every other key keeps its table name.
// Positions follow the physical keys: the key left of Home is Insert, the big erase key is
// Backspace, and the one below Insert is Delete.
constexpr KeyLabel kLinuxLabels[] = {
    {51, "Backspace"},  {54, "Right Super"}, {55, "Super"},       {58, "Alt"},         {59, "Ctrl"},
    {61, "Right Alt"},  {62, "Right Ctrl"},  {64, "F17"},         {71, "Num Lock"},    {72, "Volume Up"},
    {73, "Volume Down"}, {74, "Mute"},       {79, "F18"},         {80, "F19"},         {90, "F20"},
    {106, "F16"},       {110, "Menu"},       {114, "Insert"},     {117, "Delete"},     {123, "Left"},
    {124, "Right"},     {125, "Down"},       {126, "Up"},
};

const char* linuxLabel(uint16_t keyCode) {
  for (const KeyLabel& entry : kLinuxLabels)
    if (entry.code == keyCode) return entry.label;
  return nullptr;
}

}  // namespace

QString KeyLabels::modifiers(uint64_t eventFlags) {
  QStringList names;
  if (eventFlags & EventFlags::control) names << QStringLiteral("Ctrl");
  if (eventFlags & EventFlags::option) names << QStringLiteral("Alt");
  if (eventFlags & EventFlags::shift) names << QStringLiteral("Shift");
  if (eventFlags & EventFlags::command) names << QStringLiteral("Super");
  return names.join(u'+');
}

QString KeyLabels::key(uint16_t keyCode) {
  if (const char* label = linuxLabel(keyCode)) return QString::fromLatin1(label);
  return KeyCodeMapper::name(keyCode);
}

QString KeyLabels::keyNamed(QStringView storedName) {
  const std::optional<uint16_t> code = KeyCodeMapper::keyCode(storedName);
  return code ? key(*code) : storedName.toString();
}

QString KeyLabels::shortcut(uint64_t eventFlags, const QString& keyLabel) {
  const QString names = modifiers(eventFlags);
  if (names.isEmpty()) return keyLabel;
  return names + u'+' + keyLabel;
}

}  // namespace corvane
