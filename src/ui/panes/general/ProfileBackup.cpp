/*
 * Saves the whole settings store to a profile file and restores it from one. An import goes from
 * importFrom(), which reads the file, to importBytes(), which tries the bytes as a full profile
 * first and as an older flat settings file second. Failures come back as text for the user, not as
 * exceptions, and the older format is written member by member, so it can be restored in part.
 */
#include "ui/panes/general/ProfileBackup.h"

#include "model/SettingsProfile.h"
#include "model/SettingsStore.h"
#include "platform/SafeFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace corvane::ProfileBackup {

namespace {

QString importFailure(const QString& reason) {
  return QString::fromLatin1(kImportFailedPrefix) + reason;
}

// Writes the members of an older settings file that are there and of the right kind; returns
// how many were written.
int applyLegacySettings(SettingsStore& settings, const QJsonObject& object) {
  // Each table entry pairs a JSON name with a pointer to a store member, so one loop per value
  // type serves all names. A name added here must also be counted in kLegacyKeyCount: 3 + 2 + 2 +
  // 1 entries make the 8 that the message quotes.
  struct NumberKey {
    const char* key;
    DoubleSetting SettingsStore::*setting;
  };
  struct SwitchKey {
    const char* key;
    BoolSetting SettingsStore::*setting;
  };
  // In the order earlier versions read them.
  static const NumberKey kNumbers1[] = {{"scrollDuration", &SettingsStore::scrollDuration},
                                        {"scrollSpeed", &SettingsStore::scrollSpeed},
                                        {"scrollAcceleration", &SettingsStore::scrollAcceleration}};
  static const SwitchKey kSwitches1[] = {{"smoothScrollEnabled", &SettingsStore::smoothScrollEnabled},
                                         {"verticalInvert", &SettingsStore::verticalInvert}};
  static const NumberKey kNumbers2[] = {{"cursorSpeed", &SettingsStore::cursorSpeed},
                                        {"cursorAcceleration", &SettingsStore::cursorAcceleration}};
  static const SwitchKey kSwitches2[] = {{"disableAcceleration", &SettingsStore::disableAcceleration}};
  int applied = 0;
  auto numbers = [&](const auto& keys) {
    for (const NumberKey& k : keys) {
      const QJsonValue v = object.value(QLatin1String(k.key));
      // A missing name yields an undefined value, which fails this test just like a value of
      // another kind: "scrollSpeed": "2" is skipped because it is a string, and the setting keeps
      // its value.
      if (!v.isDouble()) continue;
      (settings.*k.setting).set(v.toDouble());
      ++applied;
    }
  };
  auto switches = [&](const auto& keys) {
    for (const SwitchKey& k : keys) {
      const QJsonValue v = object.value(QLatin1String(k.key));
      if (!v.isBool()) continue;
      (settings.*k.setting).set(v.toBool());
      ++applied;
    }
  };
  numbers(kNumbers1);
  switches(kSwitches1);
  numbers(kNumbers2);
  switches(kSwitches2);
  return applied;
}

}  // namespace

std::optional<QString> exportTo(const SettingsStore& settings, const QString& path) {
  const DecodeResult<QByteArray> bytes = settings.createProfile().toFileBytes();
  // Encoding comes before any file access, so a profile that cannot be encoded leaves the file at
  // the path untouched.
  if (!bytes) return bytes.error().description;
  return SafeFile::write(path, *bytes);
}

ImportOutcome importBytes(SettingsStore& settings, const QByteArray& bytes) {
  const DecodeResult<SettingsProfile> profile = SettingsProfile::fromFileBytes(bytes);
  if (profile) {
    settings.applyProfile(*profile);
    return {true, QString::fromLatin1(kProfileRestored)};
  }
  QJsonParseError parseError{};
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
  if (parseError.error != QJsonParseError::NoError) return {false, importFailure(parseError.errorString())};
  if (!document.isObject()) {
    return {false, importFailure(QStringLiteral("the file holds a list, not Corvane settings."))};
  }
  const int applied = applyLegacySettings(settings, document.object());
  // A JSON object with none of the known names ends here, with no setting written. An object with
  // just two usable names does not: it counts as restored, with "2 of 8" in the message.
  if (applied == 0) {
    // Neither a whole profile nor an older settings file: say why it is not a profile.
    return {false, importFailure(profile.error().description)};
  }
  return {true, QStringLiteral("Successfully restored legacy settings file! %1 of %2 settings were restored.")
                    .arg(applied)
                    .arg(kLegacyKeyCount)};
}

ImportOutcome importFrom(SettingsStore& settings, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {false, importFailure(file.errorString())};
  const QByteArray bytes = file.readAll();
  // readAll() has no error result of its own, so a read that broke off is caught here before its
  // partial bytes reach the settings.
  if (file.error() != QFileDevice::NoError) return {false, importFailure(file.errorString())};
  return importBytes(settings, bytes);
}

}  // namespace corvane::ProfileBackup
