/*
 * Reads and writes the text and JSON forms of a button event and builds its label. Text keys are
 * tried in the current three-part form first and then in the older forms, which carry no
 * modifiers. New keys are written in the current form only, and the JSON reader accepts no older
 * form.
 */
#include "model/ButtonEvent.h"

#include "model/JsonCoding.h"
#include "model/KeyLabels.h"
#include "model/StrictInteger.h"

#include <QStringList>

namespace corvane {

namespace {

// The older forms name the trigger at the end; longer names that end in a
// shorter one ("dragLeft" and "drag") are tried first.
constexpr ButtonTrigger kLegacySuffixOrder[] = {
    ButtonTrigger::doubleClick, ButtonTrigger::dragLeft, ButtonTrigger::dragRight,  ButtonTrigger::dragUp,
    ButtonTrigger::dragDown,    ButtonTrigger::scrollUp, ButtonTrigger::scrollDown, ButtonTrigger::scrollLeft,
    ButtonTrigger::scrollRight, ButtonTrigger::drag,     ButtonTrigger::hold,       ButtonTrigger::click,
};

// Needs a button, a trigger and modifier bits. "3-doubleclick" has two pieces only, so it is left
// to the older form.
std::optional<ButtonEvent> fromCurrentForm(QStringView text) {
  if (!text.contains(u'-')) return std::nullopt;
  const QList<QStringView> pieces = text.split(u'-', Qt::SkipEmptyParts);
  if (pieces.size() < 3) return std::nullopt;
  const std::optional<int64_t> button = parseSignedInteger(pieces[0]);
  const std::optional<ButtonTrigger> trigger = fromString<ButtonTrigger>(pieces[1]);
  const std::optional<uint64_t> modifiers = parseUnsignedInteger(pieces[2]);
  if (!button || !trigger || !modifiers) return std::nullopt;
  return ButtonEvent{*button, *trigger, EventModifiers(*modifiers)};
}

// Cuts a trigger word off the end, then reads the button number from the rest. For "b4_hold" it
// removes "_hold", five characters, and reads 4 from "b4". Without a trigger word the event is a
// click, so "7" is a click of button 7.
std::optional<ButtonEvent> fromOlderForm(QStringView input) {
  const QString lowered = input.toString().toLower().trimmed();
  QStringView text(lowered);

  ButtonTrigger trigger = ButtonTrigger::click;
  for (ButtonTrigger candidate : kLegacySuffixOrder) {
    const QString word = toString(candidate).toLower();
    // The text must be longer than the word so that a character is left in front of it to test as
    // the separator.
    if (text.size() > word.size() && text.endsWith(word)) {
      const QChar separator = text[text.size() - word.size() - 1];
      // The separator stops a word from matching inside a longer one: in "3-doubleclick" the
      // character before "click" is an "e".
      if (separator == u'_' || separator == u'-') {
        text.chop(word.size() + 1);
        trigger = candidate;
        break;
      }
    }
  }

  auto event = [trigger](int64_t button) { return ButtonEvent{button, trigger, EventModifiers()}; };
  if (text.startsWith(u"button")) {
    // Skips the six letters of "button", then strips separators from both ends, so "button_5"
    // gives "_5" and then "5".
    QStringView rest = text.mid(6);
    while (!rest.isEmpty() && (rest.front() == u'_' || rest.front() == u'-')) rest = rest.mid(1);
    while (!rest.isEmpty() && (rest.back() == u'_' || rest.back() == u'-')) rest.chop(1);
    if (rest.isEmpty()) return std::nullopt;
    const std::optional<int64_t> button = parseSignedInteger(rest);
    if (!button) return std::nullopt;
    return event(*button);
  }
  if (text.startsWith(u'b') && text.size() > 1) {
    if (const std::optional<int64_t> button = parseSignedInteger(text.mid(1))) return event(*button);
  }
  if (const std::optional<int64_t> button = parseSignedInteger(text)) return event(*button);
  return std::nullopt;
}

}  // namespace

QString ButtonEvent::id() const {
  return QString::number(buttonNumber) + u'-' + toString(trigger) + u'-' +
         QString::number(modifiers.rawValue());
}

// The order matters little for older keys but keeps modifiers: only the current form can supply
// them.
std::optional<ButtonEvent> ButtonEvent::fromId(QStringView text) {
  if (std::optional<ButtonEvent> event = fromCurrentForm(text)) return event;
  return fromOlderForm(text);
}

QString ButtonEvent::buttonName() const {
  switch (buttonNumber) {
    case 0:
      return QStringLiteral("Left");
    case 1:
      return QStringLiteral("Right");
    case 2:
      return QStringLiteral("Middle");
    case 3:
      return QStringLiteral("Back (B4)");
    case 4:
      return QStringLiteral("Fwd (B5)");
    // Labels count from 1, so button number 5 is shown as "Button 6".
    default:
      // Wraps like the stored 64-bit number would rather than overflowing.
      return QStringLiteral("Button ") +
             QString::number(static_cast<int64_t>(static_cast<uint64_t>(buttonNumber) + 1));
  }
}

// A click adds no word, so a Ctrl+Shift click of button 2 is just "Ctrl+Shift+Middle".
// AppException sorts equal button numbers by this text, so new wording can reorder its mappings.
QString ButtonEvent::displayName() const {
  QStringList parts;
  // Modifiers join the button the way desktops write a modified click: "Ctrl+Shift+Middle".
  parts << KeyLabels::shortcut(modifiers.eventFlags(), buttonName());
  if (trigger != ButtonTrigger::click) parts << eventLabelWord(trigger);
  return parts.join(u' ');
}

QJsonObject ButtonEvent::toJson() const {
  // On 64-bit Linux int64_t is long while QJsonValue takes long long; without the cast the
  // conversion would be ambiguous.
  return QJsonObject{
      {QStringLiteral("buttonNumber"), static_cast<qint64>(buttonNumber)},
      {QStringLiteral("trigger"), toString(trigger)},
      {QStringLiteral("modifiers"), modifiers.toJson()},
  };
}

// All three fields are required, and the first failure is returned. Missing modifiers are an error
// rather than taken as none.
DecodeResult<ButtonEvent> ButtonEvent::fromJson(const QJsonValue& value) {
  auto object = json::asObject(value, u"event");
  if (!object) return object.error();
  auto button = json::integer<int64_t>(*object, u"buttonNumber");
  if (!button) return button.error();
  auto triggerText = json::string(*object, u"trigger");
  if (!triggerText) return triggerText.error();
  const std::optional<ButtonTrigger> trigger = fromString<ButtonTrigger>(*triggerText);
  if (!trigger) return DecodeError{QStringLiteral("Unknown trigger \"%1\".").arg(*triggerText)};
  auto modifiers = json::required(*object, u"modifiers");
  if (!modifiers) return modifiers.error();
  auto bits = EventModifiers::fromJson(*modifiers);
  if (!bits) return bits.error();
  return ButtonEvent{*button, *trigger, *bits};
}

}  // namespace corvane
