/*
 * Reads JSON values strictly, turning a wrong type or range into a described error rather than a
 * default value. The keyed readers first fetch the value through required and then check its type,
 * so a missing key, a null and a wrong type give three different messages. Whole numbers take a
 * separate path that avoids rounding large integers through a double. The writing helpers give
 * UUIDs and unsigned numbers a form the readers accept.
 */
#include "model/JsonCoding.h"

#include <cmath>

namespace corvane::json {

namespace {

QString typeName(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Null:
      return QStringLiteral("null");
    case QJsonValue::Bool:
      return QStringLiteral("a boolean");
    case QJsonValue::Double:
      return QStringLiteral("a number");
    case QJsonValue::String:
      return QStringLiteral("a string");
    case QJsonValue::Array:
      return QStringLiteral("an array");
    case QJsonValue::Object:
      return QStringLiteral("an object");
    case QJsonValue::Undefined:
      break;
  }
  // Undefined, which Qt uses for an absent value, ends up here.
  return QStringLiteral("nothing");
}

DecodeError mismatch(QStringView what, const char* expected, const QJsonValue& found) {
  // A single arg call with all three texts fills the places in one pass, so a percent sign inside
  // a key is not taken for another placeholder.
  return DecodeError{QStringLiteral("Expected %1 for \"%2\" but found %3.")
                         .arg(QLatin1String(expected), what.toString(), typeName(found))};
}

DecodeError outOfRange(QStringView what) {
  return DecodeError{QStringLiteral("The number for \"%1\" is not a whole number in range.").arg(what)};
}

bool isHexDigit(QChar c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

}  // namespace

QString uuidText(const QUuid& id) {
  return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parseUuid(QStringView text) {
  // The layout is checked here because Qt's parser also accepts braces and reports failure only by
  // returning a null UUID.
  if (text.size() != 36) return std::nullopt;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const bool hyphenSlot = i == 8 || i == 13 || i == 18 || i == 23;
    // Slots 8, 13, 18 and 23 must be hyphens and the other 32 hexadecimal digits, so a hyphen
    // elsewhere fails.
    if (hyphenSlot ? text[i] != u'-' : !isHexDigit(text[i])) return std::nullopt;
  }
  return QUuid::fromString(text);
}

QJsonValue fromUnsigned(uint64_t value) {
  if (value <= static_cast<uint64_t>(std::numeric_limits<qint64>::max())) {
    return QJsonValue(static_cast<qint64>(value));
  }
  // Doubles of this size are 2048 apart, so the value may be rounded: 9223372036854775809 is
  // written as 9223372036854775808.
  return QJsonValue(static_cast<double>(value));
}

DecodeError within(QStringView where, const DecodeError& error) {
  return DecodeError{where.toString() + QStringLiteral(": ") + error.description};
}

DecodeResult<QJsonObject> asObject(const QJsonValue& value, QStringView what) {
  if (!value.isObject()) return mismatch(what, "an object", value);
  return value.toObject();
}

DecodeResult<QJsonArray> asArray(const QJsonValue& value, QStringView what) {
  if (!value.isArray()) return mismatch(what, "an array", value);
  return value.toArray();
}

DecodeResult<QString> asString(const QJsonValue& value, QStringView what) {
  if (!value.isString()) return mismatch(what, "a string", value);
  return value.toString();
}

DecodeResult<double> asNumber(const QJsonValue& value, QStringView what) {
  if (!value.isDouble()) return mismatch(what, "a number", value);
  return value.toDouble();
}

DecodeResult<QJsonValue> required(const QJsonObject& object, QStringView key) {
  const auto it = object.constFind(key);
  if (it == object.constEnd()) return DecodeError{QStringLiteral("Missing key \"%1\".").arg(key)};
  // A stored null gets its own message; callers that accept null use optional instead.
  if (it->isNull()) return DecodeError{QStringLiteral("Key \"%1\" is null.").arg(key)};
  return QJsonValue(*it);
}

DecodeResult<QString> string(const QJsonObject& object, QStringView key) {
  auto value = required(object, key);
  if (!value) return value.error();
  return asString(*value, key);
}

DecodeResult<bool> boolean(const QJsonObject& object, QStringView key) {
  auto value = required(object, key);
  if (!value) return value.error();
  if (!value->isBool()) return mismatch(key, "a boolean", *value);
  return value->toBool();
}

DecodeResult<QUuid> uuid(const QJsonObject& object, QStringView key) {
  auto text = string(object, key);
  if (!text) return text.error();
  const std::optional<QUuid> id = parseUuid(*text);
  if (!id) return DecodeError{QStringLiteral("Key \"%1\" is not a UUID.").arg(key)};
  return *id;
}

// Inside the body the name object means the parameter, not this function.
DecodeResult<QJsonObject> object(const QJsonObject& object, QStringView key) {
  auto value = required(object, key);
  if (!value) return value.error();
  return asObject(*value, key);
}

DecodeResult<QJsonArray> array(const QJsonObject& object, QStringView key) {
  auto value = required(object, key);
  if (!value) return value.error();
  return asArray(*value, key);
}

DecodeResult<double> number(const QJsonObject& object, QStringView key) {
  auto value = required(object, key);
  if (!value) return value.error();
  return asNumber(*value, key);
}

// Only presence is judged here; the type is left to the caller's decoder.
std::optional<QJsonValue> optional(const QJsonObject& object, QStringView key) {
  const auto it = object.constFind(key);
  if (it == object.constEnd() || it->isNull()) return std::nullopt;
  return QJsonValue(*it);
}

namespace detail {

DecodeResult<int64_t> signedInteger(const QJsonValue& value, QStringView what, int64_t minimum,
                                    int64_t maximum) {
  if (!value.isDouble()) return mismatch(what, "a number", value);
  // Whole numbers within the signed 64-bit range are held exactly; the rest are doubles.
  const QVariant held = value.toVariant();
  // The integer is compared as it is held. Going through a double would lose digits above 2^53:
  // 9007199254740993 would become 9007199254740992.
  if (held.typeId() == QMetaType::LongLong) {
    const qint64 number = held.toLongLong();
    // asInteger passes the limits of the target type, so 200 read as int8_t fails against -128 to
    // 127.
    if (number < minimum || number > maximum) return outOfRange(what);
    return static_cast<int64_t>(number);
  }
  const double real = value.toDouble();
  // Infinity equals its own truncation, so it needs the separate finiteness test; 2.5 truncates to
  // 2 and fails the second one.
  if (!std::isfinite(real) || std::trunc(real) != real) return outOfRange(what);
  // Beyond ±2^63 no double fits a signed 64-bit integer.
  if (real < -9.2233720368547758e18 || real >= 9.2233720368547758e18) return outOfRange(what);
  // The cast is defined only because the 64-bit bounds were checked first.
  const auto number = static_cast<int64_t>(real);
  if (number < minimum || number > maximum) return outOfRange(what);
  return number;
}

DecodeResult<uint64_t> unsignedInteger(const QJsonValue& value, QStringView what, uint64_t maximum) {
  if (!value.isDouble()) return mismatch(what, "a number", value);
  const QVariant held = value.toVariant();
  if (held.typeId() == QMetaType::LongLong) {
    const qint64 number = held.toLongLong();
    // The sign is tested before the cast, since -1 would turn into 18446744073709551615 and pass
    // the widest maximum.
    if (number < 0 || static_cast<uint64_t>(number) > maximum) return outOfRange(what);
    return static_cast<uint64_t>(number);
  }
  const double real = value.toDouble();
  if (!std::isfinite(real) || std::trunc(real) != real) return outOfRange(what);
  // The upper bound is exclusive because 2^64 is one more than the largest uint64_t.
  if (real < 0 || real >= 1.8446744073709552e19) return outOfRange(what);  // 2^64
  const auto number = static_cast<uint64_t>(real);
  if (number > maximum) return outOfRange(what);
  return number;
}

}  // namespace detail

}  // namespace corvane::json
