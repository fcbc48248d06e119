#include "diagnostics/UpdateStaging.h"

#include "diagnostics/UpdateArchive.h"
#include "diagnostics/UpdateSignature.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace corvane::UpdateStaging {

namespace {
Outcome failure(QString error, QString console = {}) {
  Outcome o;
  o.error = std::move(error);
  o.console = std::move(console);
  return o;
}
}  // namespace

QString manifestIdentifier(const QString& folder) {
  QFile file(QDir(folder).filePath(QLatin1String(kManifestName)));
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("missing");
  const QJsonDocument doc = QJsonDocument::fromJson(file.read(1 << 20));
  const QJsonValue id = doc.object().value(QStringLiteral("identifier"));
  return id.isString() ? id.toString() : QStringLiteral("missing");
}

std::optional<QString> checkInstallFolder(const QString& folder) {
  const QFileInfo exe(QDir(folder).filePath(QLatin1String(kExecutableName)));
  if (!exe.isFile() || exe.isSymLink() || !exe.isExecutable()) {
    return QStringLiteral("Update bundle executable is missing.");
  }
  const QString id = manifestIdentifier(folder);
  if (id != QLatin1String(kIdentifier))
    return QStringLiteral("Update bundle identifier mismatch (%1).").arg(id);
  return std::nullopt;
}

Outcome stage(const QByteArray& archive, const QByteArray& signature, const QString& publicKey,
              const QString& tempRoot) {
  const UpdateSignature::Verdict verdict = UpdateSignature::verify(archive, signature, publicKey);
  if (verdict != UpdateSignature::Verdict::valid) return failure(UpdateSignature::message(verdict));

  QTemporaryDir dir(QDir(tempRoot).filePath(QLatin1String(kStagingPrefix) + QStringLiteral("XXXXXX")));
  if (!dir.isValid()) {
    return failure(QStringLiteral("Failed to stage update file: ") + dir.errorString());
  }
  // Links in the archive are checked against this path, so it must not pass through one.
  const QString staging = QFileInfo(dir.path()).canonicalFilePath();
  QFile::setPermissions(staging, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

  const UpdateArchive::Result unpacked = UpdateArchive::extract(archive, staging);
  switch (unpacked.failure) {
    case UpdateArchive::Result::Failure::none:
      break;
    case UpdateArchive::Result::Failure::unsafeEntry:
      return failure(
          QStringLiteral("Update archive contains an unsafe entry (%1).").arg(unpacked.entry.left(200)),
          unpacked.detail);
    case UpdateArchive::Result::Failure::unreadable:
    case UpdateArchive::Result::Failure::writeFailed:
      return failure(QStringLiteral("Failed to extract update package."), unpacked.detail);
  }

  const QString app = QDir(staging).filePath(QLatin1String(kInstallFolderName));
  const QFileInfo appInfo(app);
  if (!appInfo.isDir() || appInfo.isSymLink()) {
    return failure(QStringLiteral("Extracted update archive does not contain the %1 folder.")
                       .arg(QLatin1String(kInstallFolderName)));
  }
  if (auto problem = checkInstallFolder(app)) return failure(*problem);

  dir.setAutoRemove(false);
  Outcome ok;
  ok.stagedAppPath = app;
  ok.stagingFolder = staging;
  return ok;
}

}  // namespace corvane::UpdateStaging
