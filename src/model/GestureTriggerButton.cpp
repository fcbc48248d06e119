/*
 * Converts the gesture-drawing button to its stored text and back, refusing JSON that is not a
 * string or names no known button.
 */
#include "model/GestureTriggerButton.h"

#include "model/JsonCoding.h"

namespace corvane {

QString toString(GestureTriggerButton button) {
  switch (button) {
    case GestureTriggerButton::rightClick:
      return QStringLiteral("rightClick");
    case GestureTriggerButton::middleClick:
      return QStringLiteral("middleClick");
    case GestureTriggerButton::button4:
      return QStringLiteral("button4");
    case GestureTriggerButton::button5:
      return QStringLiteral("button5");
  }
  // Reached only by a value outside the enumeration, which gives a null string.
  return {};
}

DecodeResult<GestureTriggerButton> gestureTriggerButtonFromJson(const QJsonValue& value) {
  auto text = json::asString(value, u"gesture trigger");
  if (!text) return text.error();
  if (auto button = fromString<GestureTriggerButton>(*text)) return *button;
  return DecodeError{QStringLiteral("Unknown gesture trigger \"%1\".").arg(*text)};
}

}  // namespace corvane
