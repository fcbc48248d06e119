#pragma once

#include "model/DecodeResult.h"
#include "model/SettingsTable.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace corvane {

// A snapshot of nearly every setting, as saved to and restored from a profile
// file. Its fields are the settings the table marks InProfile, in table order,
// after the three header fields.
struct SettingsProfile {
  int64_t version = 1;
  QString appName = QStringLiteral("Corvane");
  QDateTime exportedAt;

#define CORVANE_PROFILE_FIELD_Bool(name, type) bool name = false;
#define CORVANE_PROFILE_FIELD_Double(name, type) double name = 0;
#define CORVANE_PROFILE_FIELD_Text(name, type) QString name;
#define CORVANE_PROFILE_FIELD_Enum(name, type) type name{};
#define CORVANE_PROFILE_FIELD_Nav(name, type)
#define CORVANE_PROFILE_FIELD_List(name, type) std::vector<type> name;
#define CORVANE_PROFILE_FIELD_Map(name, type) QMap<QString, type> name;
#define CORVANE_PROFILE_InProfile(x) x
#define CORVANE_PROFILE_NotInProfile(x)
#define CORVANE_PROFILE_FIELD(kind, name, type, def, profile) \
  CORVANE_PROFILE_##profile(CORVANE_PROFILE_FIELD_##kind(name, type))
  CORVANE_SETTINGS(CORVANE_PROFILE_FIELD)
#undef CORVANE_PROFILE_FIELD

  // Every key, dates as RFC 3339 text in UTC with whole seconds. Fails only on
  // a number JSON cannot carry (NaN, infinity).
  DecodeResult<QJsonObject> toJson() const;
  // Every key is required and must hold its JSON type; unknown keys are ignored.
  static DecodeResult<SettingsProfile> fromJson(const QJsonValue& value);

  // The file form: pretty-printed, keys sorted.
  DecodeResult<QByteArray> toFileBytes() const;
  static DecodeResult<SettingsProfile> fromFileBytes(const QByteArray& bytes);

  // The file's date form, "2026-03-01T14:05:09Z", and its reader (which also
  // takes a numeric offset in place of "Z").
  static QString dateText(const QDateTime& date);
  static std::optional<QDateTime> parseDate(const QString& text);

  friend bool operator==(const SettingsProfile&, const SettingsProfile&) = default;
};

}  // namespace corvane
