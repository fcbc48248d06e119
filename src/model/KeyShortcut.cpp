/*
 * Turns a key combination into an id, a shown text and a stored text, and into JSON and back. The
 * shown text goes through KeyLabels, while the stored text and the JSON keep keyName untouched.
 */
#include "model/KeyShortcut.h"

#include "model/JsonCoding.h"
#include "model/KeyLabels.h"
#include "platform/InputEvent.h"

namespace corvane {

// Two shortcuts that differ only in keyName share an id, though operator== tells them apart.
QString KeyShortcut::id() const {
  return QString::number(modifiers) + u'-' + QString::number(keyCode);
}

QString KeyShortcut::displayName() const {
  // A stored name is translated for display, so "Left Arrow" shows as "Left"; with no name, the
  // label comes from the key code.
  return KeyLabels::shortcut(modifiers, keyName.isEmpty() ? KeyLabels::key(keyCode) : KeyLabels::keyNamed(keyName));
}

QString KeyShortcut::storedText() const {
  QString text;
  if (modifiers & EventFlags::control) text += QChar(0x2303);
  if (modifiers & EventFlags::option) text += QChar(0x2325);
  if (modifiers & EventFlags::shift) text += QChar(0x21E7);
  if (modifiers & EventFlags::command) text += QChar(0x2318);
  return text + keyName;
}

QJsonObject KeyShortcut::toJson() const {
  return QJsonObject{
      {QStringLiteral("keyCode"), static_cast<int>(keyCode)},
      {QStringLiteral("modifiers"), json::fromUnsigned(modifiers)},
      {QStringLiteral("keyName"), keyName},
  };
}

DecodeResult<KeyShortcut> KeyShortcut::fromJson(const QJsonValue& value) {
  auto object = json::asObject(value, u"keyboard shortcut");
  if (!object) return object.error();
  auto keyCode = json::integer<uint16_t>(*object, u"keyCode");
  if (!keyCode) return keyCode.error();
  auto modifiers = json::integer<uint64_t>(*object, u"modifiers");
  if (!modifiers) return modifiers.error();
  auto keyName = json::string(*object, u"keyName");
  if (!keyName) return keyName.error();
  return KeyShortcut{*keyCode, *modifiers, *keyName};
}

}  // namespace corvane
