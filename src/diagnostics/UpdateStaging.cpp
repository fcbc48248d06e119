/*
 * Turns a signed archive into an install folder that is ready to be put in place. Both entry
 * points lead to stageVerified, which checks the signature, unpacks into a fresh temporary folder,
 * then checks the folder's shape and its version, in that order. A temporary directory object
 * cleans up on failure and gives up the folder only at the very end. The manifest readers and
 * checkInstallFolder work on any folder, so the shape can be checked again later.
 */
#include "diagnostics/UpdateStaging.h"

#include "diagnostics/UpdateArchive.h"
#include "diagnostics/UpdateSignature.h"
#include "diagnostics/UpdateVersion.h"
#include "platform/BoundedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane::UpdateStaging {

namespace {
Outcome failure(QString error, QString console = {}) {
  Outcome o;
  o.error = std::move(error);
  o.console = std::move(console);
  return o;
}
}  // namespace

namespace {
// Reads at most 1 MiB and does not follow a link. A file that cannot be read, broken JSON and JSON
// whose top level is not an object all give an empty object, so callers see just an absent key.
QJsonObject readManifest(const QString& folder) {
  const BoundedFile::Result file = BoundedFile::read(QDir(folder).filePath(QLatin1String(kManifestName)),
                                                     1 << 20, BoundedFile::Links::refuse);
  return file.ok() ? QJsonDocument::fromJson(file.data).object() : QJsonObject();
}
}  // namespace

QString manifestIdentifier(const QString& folder) {
  const QJsonValue id = readManifest(folder).value(QStringLiteral("identifier"));
  return id.isString() ? id.toString() : QStringLiteral("missing");
}

std::optional<QString> manifestVersion(const QString& folder) {
  const QJsonValue version = readManifest(folder).value(QStringLiteral("version"));
  if (!version.isString()) return std::nullopt;
  return version.toString();
}

// The link tests are needed beside isFile, which follows links and would accept one that points to
// a regular file elsewhere.
std::optional<QString> checkInstallFolder(const QString& folder) {
  const QFileInfo exe(QDir(folder).filePath(QLatin1String(kExecutableName)));
  if (!exe.isFile() || exe.isSymLink() || !exe.isExecutable()) {
    return QStringLiteral("Update bundle executable is missing.");
  }
  const QString id = manifestIdentifier(folder);
  if (id != QLatin1String(kIdentifier))
    return QStringLiteral("Update bundle identifier mismatch (%1).").arg(id);
  // Without it the program would install and then not start.
  const QFileInfo library(QDir(folder).filePath(QLatin1String(kApplicationLibraryName)));
  if (!library.isFile() || library.isSymLink()) return QStringLiteral("Update bundle application library is missing.");
  return std::nullopt;
}

namespace {
// Runs on archive bytes that must stay readable until it returns, as stageFile passes a view of
// mapped memory.
Outcome stageVerified(const QByteArray& archive, const QByteArray& signature, const QString& publicKey,
                      const QString& tempRoot, const Options& options) {
  // Nothing is unpacked until the signature over the whole archive has passed, so the unpacker
  // never sees unsigned input.
  const UpdateSignature::Verdict verdict = UpdateSignature::verify(archive, signature, publicKey);
  if (verdict != UpdateSignature::Verdict::valid) return failure(UpdateSignature::message(verdict));

  // Owns the folder: each return before auto-removal is switched off deletes it with all its
  // contents.
  QTemporaryDir dir(QDir(tempRoot).filePath(QLatin1String(kStagingPrefix) + QStringLiteral("XXXXXX")));
  if (!dir.isValid()) {
    return failure(QStringLiteral("Failed to stage update file: ") + dir.errorString());
  }
  // Links in the archive are checked against this path, so it must not pass through one.
  const QString staging = QFileInfo(dir.path()).canonicalFilePath();
  QFile::setPermissions(staging, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

  const UpdateArchive::Result unpacked = UpdateArchive::extract(archive, staging, options.limits);
  // There is no default case, so a compiler that checks switches can point out a failure kind
  // added later.
  switch (unpacked.failure) {
    case UpdateArchive::Result::Failure::none:
      break;
    case UpdateArchive::Result::Failure::unsafeEntry:
      return failure(
          QStringLiteral("Update archive contains an unsafe entry (%1).").arg(unpacked.entry.left(200)),
          unpacked.detail);
    case UpdateArchive::Result::Failure::tooLarge:
      return failure(QStringLiteral("Update archive unpacks to more than an update can hold."), unpacked.detail);
    case UpdateArchive::Result::Failure::unreadable:
    case UpdateArchive::Result::Failure::writeFailed:
      return failure(QStringLiteral("Failed to extract update package."), unpacked.detail);
  }

  const QString app = QDir(staging).filePath(QLatin1String(kInstallFolderName));
  const QFileInfo appInfo(app);
  // The archive could hold a plain file or a link under this name, so its mere existence is not
  // enough.
  if (!appInfo.isDir() || appInfo.isSymLink()) {
    return failure(QStringLiteral("Extracted update archive does not contain the %1 folder.")
                       .arg(QLatin1String(kInstallFolderName)));
  }
  if (auto problem = checkInstallFolder(app)) return failure(*problem);
  // A validly signed but older release must not replace a newer program, so a bundle must say
  // which version it is. The same short version is a rebuild of it, with a higher build number.
  const std::optional<QString> version = manifestVersion(app);
  // Text without any number, such as "beta", parses to an empty list. It would compare like
  // version 0, so it is refused as no version at all.
  if (!version || UpdateVersion::parseVersion(*version).empty())
    return failure(QStringLiteral("Update bundle does not state its version."));
  // The running version is passed as the remote one, which asks whether it is the newer of the
  // two. Running 1.4.0 refuses a bundle of 1.3.9, while 1.4.0 and 1.4.1 go on.
  if (!options.runningVersion.isEmpty() && UpdateVersion::isRemoteVersionNewer(options.runningVersion, *version)) {
    return failure(QStringLiteral("Update bundle version %1 is older than the running version %2.")
                       .arg(version->left(40), options.runningVersion));
  }

  // Must stay after the last check. From here the folder outlives this function, and the caller
  // has to delete it through stagingFolder.
  dir.setAutoRemove(false);
  Outcome ok;
  ok.stagedAppPath = app;
  ok.stagingFolder = staging;
  return ok;
}
}  // namespace

Outcome stage(const QByteArray& archive, const QByteArray& signature, const QString& publicKey,
              const QString& tempRoot, const Options& options) {
  return stageVerified(archive, signature, publicKey, tempRoot, options);
}

Outcome stageFile(const QString& archivePath, const QByteArray& signature, const QString& publicKey,
                  const QString& tempRoot, const Options& options) {
  // O_NOFOLLOW refuses a link as the last part of the path. The type and size are then read from
  // the open descriptor, so they describe the very file that gets mapped.
  const int fd = ::open(QFile::encodeName(archivePath).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  struct stat info {};
  // An empty file is turned away here, as mmap fails for a length of zero.
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
    if (fd >= 0) ::close(fd);
    return failure(QStringLiteral("Failed to extract update package."), QStringLiteral("the download is unreadable"));
  }
  // The mapping stays valid after its descriptor is closed, so the descriptor need not be kept for
  // the staging.
  void* mapped = ::mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (mapped == MAP_FAILED)
    return failure(QStringLiteral("Failed to extract update package."), QStringLiteral("the download is unreadable"));
  // A view of the mapping: the archive is never copied into memory.
  const QByteArray view = QByteArray::fromRawData(static_cast<const char*>(mapped), qsizetype(info.st_size));
  // The view does not own its bytes, so the work must finish before the unmapping below. The
  // outcome holds only strings and can be returned after it.
  Outcome outcome = stageVerified(view, signature, publicKey, tempRoot, options);
  ::munmap(mapped, size_t(info.st_size));
  return outcome;
}

}  // namespace corvane::UpdateStaging
