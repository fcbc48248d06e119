#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace corvane {

class SettingsStore;

// Saving every setting to a profile file and restoring from one, or from the older, smaller
// settings file that earlier versions wrote.
namespace ProfileBackup {

inline constexpr char kDefaultFileName[] = "Corvane-Profile.json";
inline constexpr char kProfileRestored[] =
    "Successfully restored all button mappings, keyboard substitutions, and scroll preferences from profile!";
inline constexpr char kImportFailedPrefix[] = "Failed to import profile: ";
inline constexpr char kExportFailedPrefix[] = "Failed to export profile: ";
// The members an older settings file may carry.
inline constexpr int kLegacyKeyCount = 8;

// Writes the current settings to `path`, replacing a file there only once the whole profile is
// written. Returns the reason it failed, or nothing.
std::optional<QString> exportTo(const SettingsStore& settings, const QString& path);

struct ImportOutcome {
  bool applied = false;  // some setting was written
  QString message;       // what the "Profile Restore" alert says
};

// Restores from the bytes of a profile file, or else of an older settings file. Only what the
// message reports as restored has changed.
ImportOutcome importBytes(SettingsStore& settings, const QByteArray& bytes);
// The same from a file; an unreadable file changes nothing and says why.
ImportOutcome importFrom(SettingsStore& settings, const QString& path);

}  // namespace ProfileBackup

}  // namespace corvane
