/*
 * Turns a settings snapshot into a JSON profile file and back. Saving goes from toFileBytes()
 * through toJson(), which encodes the fields with encodeValue(); loading goes from fromFileBytes()
 * through fromJson(), where decodeField() fetches and checks them. Both directions expand the same
 * settings table, so a setting marked InProfile there is both written and required. Errors come
 * back as DecodeError text, and the first one ends the conversion.
 */
#include "model/SettingsProfile.h"

#include "model/EnumText.h"
#include "model/ListSetting.h"
#include "model/ListTraits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>
#include <type_traits>

namespace corvane {

namespace {

template <typename T>
struct IsVector : std::false_type {};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {
  using Element = T;
};
template <typename T>
struct IsMap : std::false_type {};
template <typename V>
struct IsMap<QMap<QString, V>> : std::true_type {
  using Value = V;
};

// The branch is chosen at compile time, and a field type that fits none of them stops the build at
// the static_assert.
template <typename T>
QJsonValue encodeValue(const T& value) {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, double> || std::is_same_v<T, QString>) {
    return QJsonValue(value);
  } else if constexpr (std::is_enum_v<T>) {
    return toString(value);
  } else if constexpr (IsVector<T>::value) {
    QJsonArray array;
    for (const auto& row : value)
      array.append(ListTraits<typename IsVector<T>::Element>::encodeForProfile(row));
    return array;
  } else {
    static_assert(IsMap<T>::value);
    QJsonObject object;
    for (auto it = value.begin(); it != value.end(); ++it) object.insert(it.key(), it.value().toJson());
    return object;
  }
}

// Types are matched without conversion: the number 1 is refused for a bool and the text "2" for a
// double. A list or map comes back only when its entries all decode; the first bad one fails the
// whole field.
template <typename T>
DecodeResult<T> decodeValue(const QJsonValue& value) {
  const QString wrongType = QStringLiteral("holds the wrong type");
  if constexpr (std::is_same_v<T, bool>) {
    if (value.isBool()) return value.toBool();
  } else if constexpr (std::is_same_v<T, double>) {
    if (value.isDouble()) return value.toDouble();
  } else if constexpr (std::is_same_v<T, QString>) {
    if (value.isString()) return value.toString();
  } else if constexpr (std::is_enum_v<T>) {
    if (std::optional<T> parsed = fromString<T>(value.toString())) return *parsed;
    return DecodeError{QStringLiteral("names no known case")};
  } else if constexpr (IsVector<T>::value) {
    if (value.isArray()) {
      T list;
      int index = 0;
      for (const QJsonValue& item : value.toArray()) {
        auto row = ListTraits<typename IsVector<T>::Element>::decodeFromProfile(item);
        // Rows count from zero, so a bad third row is reported as `row 2: ...`.
        if (!row) return DecodeError{QStringLiteral("row %1: %2").arg(index).arg(row.errorDescription())};
        list.push_back(std::move(row).value());
        ++index;
      }
      return list;
    }
  } else {
    static_assert(IsMap<T>::value);
    if (value.isObject()) {
      T map;
      const QJsonObject object = value.toObject();
      for (auto it = object.begin(); it != object.end(); ++it) {
        auto entry = IsMap<T>::Value::fromJson(it.value());
        if (!entry) return DecodeError{it.key() + QStringLiteral(": ") + entry.errorDescription()};
        map.insert(it.key(), std::move(entry).value());
      }
      return map;
    }
  }
  return DecodeError{wrongType};
}

// `out` is assigned only on success and `error` only on failure. An absent key is reported as
// missing, while a JSON null counts as present and is left to decodeValue(), which refuses it for
// a bool as the wrong type.
template <typename T>
bool decodeField(const QJsonObject& object, const char* key, T& out, DecodeError& error) {
  const QJsonValue value = object.value(QLatin1String(key));
  if (value.isUndefined()) {
    error = DecodeError{QStringLiteral("%1: missing").arg(QLatin1String(key))};
    return false;
  }
  DecodeResult<T> decoded = decodeValue<T>(value);
  if (!decoded) {
    error = DecodeError{QStringLiteral("%1: %2").arg(QLatin1String(key), decoded.errorDescription())};
    return false;
  }
  out = std::move(decoded).value();
  return true;
}

}  // namespace

// Milliseconds are dropped, so a date with a fraction does not read back equal. An invalid date
// gives only `Z`, which parseDate() refuses, so exportedAt has to be set before saving.
QString SettingsProfile::dateText(const QDateTime& date) {
  return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

std::optional<QDateTime> SettingsProfile::parseDate(const QString& text) {
  static const QRegularExpression form(
      QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:\\d{2})$"));
  // The pattern comes first because Qt::ISODate also takes looser forms, such as a date without a
  // time. fromString() then catches impossible values like month 13. `2026-03-01T16:05:09+02:00`
  // passes both and becomes 14:05:09 UTC.
  if (!form.match(text).hasMatch()) return std::nullopt;
  const QDateTime date = QDateTime::fromString(text, Qt::ISODate);
  if (!date.isValid()) return std::nullopt;
  return date.toUTC();
}

DecodeResult<QJsonObject> SettingsProfile::toJson() const {
  QJsonObject object;
  object.insert(QStringLiteral("version"), static_cast<qint64>(version));
  object.insert(QStringLiteral("appName"), appName);
  object.insert(QStringLiteral("exportedAt"), dateText(exportedAt));
// The table's profile mark selects a header macro that keeps or drops this statement, so a setting
// marked NotInProfile adds no key.
#define CORVANE_PROFILE_ENCODE(kind, name, type, def, profile) \
  CORVANE_PROFILE_##profile(object.insert(QStringLiteral(#name), encodeValue(name));)
  CORVANE_SETTINGS(CORVANE_PROFILE_ENCODE)
#undef CORVANE_PROFILE_ENCODE
  if (!allFinite(QJsonValue(object)))
    return DecodeError{QStringLiteral("The profile holds a number that JSON cannot carry")};
  return object;
}

DecodeResult<SettingsProfile> SettingsProfile::fromJson(const QJsonValue& value) {
  if (!value.isObject()) return DecodeError{QStringLiteral("A settings profile must be a JSON object")};
  const QJsonObject object = value.toObject();
  SettingsProfile profile;
  DecodeError error;
  const QJsonValue version = object.value(QStringLiteral("version"));
  // The bound lies just under 2^53, up to which a double holds every integer exactly, so the cast
  // below loses nothing. 2.0 is taken as 2, while 2.5 fails because its trunc is 2.
  const double number = version.toDouble(NAN);
  if (!version.isDouble() || number != std::trunc(number) || std::abs(number) > 9.0e15)
    return DecodeError{QStringLiteral("version: missing or not an integer")};
  profile.version = static_cast<int64_t>(number);
  if (!decodeField(object, "appName", profile.appName, error)) return error;
  QString exported;
  if (!decodeField(object, "exportedAt", exported, error)) return error;
  std::optional<QDateTime> date = parseDate(exported);
  if (!date) return DecodeError{QStringLiteral("exportedAt: not an internet date-time")};
  profile.exportedAt = *date;
// The last parameter is `profile_` because one named `profile` would also replace the local
// variable in `profile.name`.
#define CORVANE_PROFILE_DECODE(kind, name, type, def, profile_) \
  CORVANE_PROFILE_##profile_(if (!decodeField(object, #name, profile.name, error)) return error;)
  CORVANE_SETTINGS(CORVANE_PROFILE_DECODE)
#undef CORVANE_PROFILE_DECODE
  return profile;
}

DecodeResult<QByteArray> SettingsProfile::toFileBytes() const {
  DecodeResult<QJsonObject> object = toJson();
  if (!object) return object.error();
  return QJsonDocument(*object).toJson(QJsonDocument::Indented);
}

DecodeResult<SettingsProfile> SettingsProfile::fromFileBytes(const QByteArray& bytes) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError) return DecodeError{error.errorString()};
  // object() is empty for a top-level array too, so `[1]` is passed on as null and reported as not
  // being an object, while `{}` goes through and fails on its missing version.
  return fromJson(document.object().isEmpty() && !document.isObject() ? QJsonValue()
                                                                      : QJsonValue(document.object()));
}

}  // namespace corvane
