#pragma once

#include "diagnostics/UpdateArchive.h"
#include "program/ApplicationLibrary.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace corvane::UpdateStaging {

// The shape of an update: one install folder at the top of the archive holding
// the executable, the application library beside it and a manifest that names the application.
inline constexpr char kInstallFolderName[] = "Corvane";
inline constexpr char kExecutableName[] = "corvane";
inline constexpr const char* kApplicationLibraryName = ApplicationLibrary::kFileName;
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

struct Options {
  UpdateArchive::Limits limits;
  // The running program's short version: a bundle whose manifest names an older one
  // is refused. Empty: not compared (a bundle must state its version all the same).
  QString runningVersion;
};

// Verifies the archive's detached signature against `publicKey` before anything
// of it touches the disk, then unpacks it into a new private (0700) folder under
// `tempRoot` and checks the install folder's shape. A failed staging leaves no folder.
Outcome stage(const QByteArray& archive, const QByteArray& signature, const QString& publicKey,
              const QString& tempRoot, const Options& options = {});
// The same for an archive saved in a file, which is mapped rather than read into memory.
Outcome stageFile(const QString& archivePath, const QByteArray& signature, const QString& publicKey,
                  const QString& tempRoot, const Options& options = {});

// The install folder's shape: none when it holds the executable and a manifest
// with our identifier, else the user-facing reason.
std::optional<QString> checkInstallFolder(const QString& folder);
// The manifest's identifier, or "missing" when the file, the key or a string is absent.
// A manifest that is a link is not followed.
QString manifestIdentifier(const QString& folder);
// The manifest's version, none when absent or not a string.
std::optional<QString> manifestVersion(const QString& folder);

}  // namespace corvane::UpdateStaging
