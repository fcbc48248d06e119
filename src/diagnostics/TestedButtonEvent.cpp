/*
 * Gives a captured button press its text id, its JSON form and its hash. The timestamp is stored
 * and written relative to 2001, and only id() shifts it to the 1970 epoch.
 */
#include "diagnostics/TestedButtonEvent.h"

#include "model/JsonCoding.h"
#include "model/ReferenceDate.h"

#include <QLocale>

#include <cmath>

namespace corvane {

namespace {

// A double as its shortest round-trip decimal, with ".0" on whole numbers.
QString decimalText(double value) {
  // The 'f' format avoids exponents, so large second counts stay plain digits.
  QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
  // Infinity and NaN are left without the suffix.
  if (std::isfinite(value) && !text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
  return text;
}

}  // namespace

QString TestedButtonEvent::id() const {
  // An absent key code and a code of 0 give the same id, although equality tells such events
  // apart.
  return QStringLiteral("%1-%2-%3")
      .arg(buttonNumber)
      .arg(keyCode.value_or(0))
      .arg(decimalText(timestamp + double(ReferenceDate::kUnixSecondsAtReference)));
}

QJsonObject TestedButtonEvent::toJson() const {
  QJsonObject object{{QStringLiteral("buttonNumber"), qint64(buttonNumber)},
                     {QStringLiteral("isKeypadKey"), isKeypadKey},
                     {QStringLiteral("label"), label},
                     {QStringLiteral("trigger"), trigger},
                     {QStringLiteral("timestamp"), timestamp}};
  if (keyCode) object.insert(QStringLiteral("keyCode"), int(*keyCode));
  return object;
}

DecodeResult<TestedButtonEvent> TestedButtonEvent::fromJson(const QJsonValue& value) {
  auto object = json::asObject(value, u"tested button");
  if (!object) return object.error();
  auto buttonNumber = json::integer<int64_t>(*object, u"buttonNumber");
  auto isKeypadKey = json::boolean(*object, u"isKeypadKey");
  auto keyCode = json::optionalField(*object, u"keyCode", json::asInteger<uint16_t>);
  auto label = json::string(*object, u"label");
  auto trigger = json::string(*object, u"trigger");
  auto timestamp = json::number(*object, u"timestamp");
  if (auto error = json::firstError(buttonNumber, isKeypadKey, keyCode, label, trigger, timestamp))
    return *error;
  // Filled by position, so the order must follow the members; label and trigger could be swapped
  // without a compile error.
  return TestedButtonEvent{*buttonNumber, *isKeypadKey, *keyCode, *label, *trigger, *timestamp};
}

// Covers the same fields as equality, so equal events hash alike. Hashing has_value() as well
// separates an absent key code from 0.
size_t qHash(const TestedButtonEvent& event, size_t seed) noexcept {
  return qHashMulti(seed, qint64(event.buttonNumber), event.isKeypadKey, event.keyCode.value_or(0),
                    event.keyCode.has_value(), event.label, event.trigger, event.timestamp);
}

}  // namespace corvane
