#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace corvane::UpdateStaging {

// The shape of an update: one install folder at the top of the archive holding
// the executable and a manifest that names the application.
inline constexpr char kInstallFolderName[] = "Corvane";
inline constexpr char kExecutableName[] = "corvane";
inline constexpr char kManifestName[] = "manifest.json";
inline constexpr char kIdentifier[] = "com.corvane.Corvane";
// Staging folders are private temporary folders named with this prefix.
inline constexpr char kStagingPrefix[] = "CorvaneUpdate-";

struct Outcome {
  QString stagedAppPath;  // the verified install folder inside the staging folder
  QString stagingFolder;
  QString error;    // user-facing; empty on success
  QString console;  // more detail for the console; may be empty

  bool ok() const { return error.isEmpty(); }
};

// Verifies the archive's detached signature against `publicKey` before anything
// of it touches the disk, then unpacks it into a new private (0700) folder under
// `tempRoot` and checks the install folder's shape. A failed staging leaves no folder.
Outcome stage(const QByteArray& archive, const QByteArray& signature, const QString& publicKey,
              const QString& tempRoot);

// The install folder's shape: none when it holds the executable and a manifest
// with our identifier, else the user-facing reason.
std::optional<QString> checkInstallFolder(const QString& folder);
// The manifest's identifier, or "missing" when the file, the key or a string is absent.
QString manifestIdentifier(const QString& folder);

}  // namespace corvane::UpdateStaging
