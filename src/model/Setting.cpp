/*
 * Implements assignment and loading for text and blob settings, plus helpers for stored data that
 * cannot be decoded or encoded. Both setters work out whether the value changed, then hand
 * assign() one step that stores it and one that writes it to the defaults. Loading sets the held
 * value directly, without going through assign().
 */
#include "model/BlobSetting.h"
#include "model/DiagnosticLogger.h"
#include "model/ListSetting.h"
#include "model/SettingsStore.h"

#include <cmath>

namespace corvane {

void TextSetting::set(const QString& value) {
  // Canonically equivalent texts are equal.
  const bool changed = value_ != value && value_.normalized(QString::NormalizationForm_C) !=
                                              value.normalized(QString::NormalizationForm_C);
  // The write step reads value_, so it depends on the store step having run first.
  assign(
      changed, [&] { value_ = value; }, [&] { defaults().setString(name(), value_); });
}

void TextSetting::load() {
  // With nothing stored, the current value stays, which is the default before any assignment.
  if (std::optional<QString> stored = defaults().string(name())) value_ = std::move(*stored);
}

// The backup must come before assign(), which replaces the old bytes.
void BlobSetting::set(const std::optional<QByteArray>& value) {
  const bool changed = value_ != value;
  // The stored list no longer decodes and reads as its default; keep its rows
  // rather than let this assignment lose them.
  if (changed && value_ && readable_ && !readable_(*value_)) backUpUnreadable(name(), *value_);
  assign(
      changed,
      [&] {
        value_ = value;
        ++generation_;
        if (stored_) stored_();
      },
      [&] { defaults().setData(name(), value_); });
}

void BlobSetting::load() {
  value_ = defaults().data(name());
  // The callback runs after value_ is replaced, here as in set(), so it can read the new bytes.
  if (stored_) stored_();
}

}  // namespace corvane

namespace corvane {

// Searches arrays and objects recursively and stops at the first infinite or NaN number. Empty
// containers and values that are not numbers pass.
bool allFinite(const QJsonValue& value) {
  if (value.isDouble()) return std::isfinite(value.toDouble());
  if (value.isArray()) {
    for (const QJsonValue& item : value.toArray())
      if (!allFinite(item)) return false;
  } else if (value.isObject()) {
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
      if (!allFinite(it.value())) return false;
  }
  return true;
}

// For example, buttonMappingsData is kept under buttonMappingsDataBackup.
void SettingBase::backUpUnreadable(const QString& key, const QByteArray& bytes) {
  const QString backupKey = key + QStringLiteral("Backup");
  defaults().setData(backupKey, bytes);
  DiagnosticLogger::shared().logWarning(
      QStringLiteral("Settings"),
      QStringLiteral("Replaced an unreadable %1; its bytes are kept under %2").arg(key, backupKey));
}

void warnUnencodable(const QString& key) {
  DiagnosticLogger::shared().logWarning(
      QStringLiteral("Settings"),
      QStringLiteral("Not stored: %1 would hold a number JSON cannot carry").arg(key));
}

}  // namespace corvane
