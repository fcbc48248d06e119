#pragma once
// Strict readers for the JSON forms of the records: a required key must be
// present, not null, and of the right type; integers must be whole and fit
// their type. Failures carry a description naming the key.

#include "model/DecodeResult.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

namespace corvane::json {

// The standard 36-character form, upper-case.
QString uuidText(const QUuid& id);
// Accepts exactly the 36-character form (hexadecimal digits in either case).
std::optional<QUuid> parseUuid(QStringView text);

// Numbers above the signed 64-bit range are written as doubles, the only form
// JSON readers here can hold them in.
QJsonValue fromUnsigned(uint64_t value);

// The error of a nested value, prefixed with where it sits ("action: …").
DecodeError within(QStringView where, const DecodeError& error);

DecodeResult<QJsonObject> asObject(const QJsonValue& value, QStringView what);
DecodeResult<QJsonArray> asArray(const QJsonValue& value, QStringView what);
DecodeResult<QString> asString(const QJsonValue& value, QStringView what);
// Any JSON number, whole or not.
DecodeResult<double> asNumber(const QJsonValue& value, QStringView what);

// The value under a required key: a missing key or null fails.
DecodeResult<QJsonValue> required(const QJsonObject& object, QStringView key);

DecodeResult<QString> string(const QJsonObject& object, QStringView key);
DecodeResult<bool> boolean(const QJsonObject& object, QStringView key);
DecodeResult<QUuid> uuid(const QJsonObject& object, QStringView key);
DecodeResult<QJsonObject> object(const QJsonObject& object, QStringView key);
DecodeResult<QJsonArray> array(const QJsonObject& object, QStringView key);
DecodeResult<double> number(const QJsonObject& object, QStringView key);

// The error of the first result that failed, in argument order.
template <class... Results>
std::optional<DecodeError> firstError(const Results&... results) {
  std::optional<DecodeError> error;
  ((!error && !results.ok() ? void(error = results.error()) : void()), ...);
  return error;
}

// The value under an optional key: absent when the key is missing or null.
std::optional<QJsonValue> optional(const QJsonObject& object, QStringView key);

// An optional field: absent for a missing key or null, else decode(value, key)
// must succeed.
template <class Decode>
auto optionalField(const QJsonObject& object, QStringView key, Decode decode)
    -> DecodeResult<std::optional<std::decay_t<decltype(*decode(QJsonValue(), key))>>> {
  using T = std::decay_t<decltype(*decode(QJsonValue(), key))>;
  const std::optional<QJsonValue> value = optional(object, key);
  if (!value) return std::optional<T>();
  auto decoded = decode(*value, key);
  if (!decoded) return decoded.error();
  return std::optional<T>(std::move(decoded).value());
}

namespace detail {
// A whole number in [minimum, maximum]; doubles with a fraction or out of range fail.
DecodeResult<int64_t> signedInteger(const QJsonValue& value, QStringView what, int64_t minimum,
                                    int64_t maximum);
DecodeResult<uint64_t> unsignedInteger(const QJsonValue& value, QStringView what, uint64_t maximum);
}  // namespace detail

template <class T>
DecodeResult<T> asInteger(const QJsonValue& value, QStringView what) {
  static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
  if constexpr (std::is_signed_v<T>) {
    auto number =
        detail::signedInteger(value, what, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    if (!number) return number.error();
    return static_cast<T>(*number);
  } else {
    auto number = detail::unsignedInteger(value, what, std::numeric_limits<T>::max());
    if (!number) return number.error();
    return static_cast<T>(*number);
  }
}

template <class T>
DecodeResult<T> integer(const QJsonObject& object, QStringView key) {
  auto value = required(object, key);
  if (!value) return value.error();
  return asInteger<T>(*value, key);
}

// Decodes every element with decode(const QJsonValue&) -> DecodeResult<T>; one
// failing element fails the whole list.
template <class T, class Decode>
DecodeResult<std::vector<T>> decodeArray(const QJsonArray& array, Decode decode) {
  std::vector<T> result;
  result.reserve(array.size());
  for (qsizetype i = 0; i < array.size(); ++i) {
    DecodeResult<T> element = decode(array.at(i));
    if (!element) {
      return within(QStringLiteral("element %1").arg(i), element.error());
    }
    result.push_back(std::move(element).value());
  }
  return result;
}

template <class T, class Encode>
QJsonArray encodeArray(const std::vector<T>& values, Encode encode) {
  QJsonArray array;
  for (const T& value : values) array.append(encode(value));
  return array;
}

}  // namespace corvane::json
