#include "platform/SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace corvane::SafeFile {
namespace {

std::mutex& hookMutex() {
  static std::mutex mutex;
  return mutex;
}

FaultHook& hookSlot() {
  static FaultHook hook;
  return hook;
}

bool injected(Step step, const QString& path) {
  FaultHook hook;
  {
    std::lock_guard lock(hookMutex());
    hook = hookSlot();
  }
  return hook && hook(step, path);
}

QString systemError(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

QString diskFull() {
  return systemError(ENOSPC);
}

// Makes the rename itself durable; a folder that cannot be synced costs only that.
void syncFolder(const QString& path) {
  const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::optional<QString> write(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  // QSaveFile::commit() reports success even after a failed flush, leaving a cut-off file in
  // place: every step is checked here, and the temporary is dropped at the first failure.
  auto fail = [&file](const QString& reason) -> std::optional<QString> {
    file.cancelWriting();
    file.commit();
    return reason.isEmpty() ? QStringLiteral("Unknown error") : reason;
  };
  if (injected(Step::open, path)) return diskFull();
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  if (injected(Step::write, path)) return fail(diskFull());
  if (file.write(bytes) != bytes.size()) return fail(file.errorString());
  if (injected(Step::flush, path)) return fail(diskFull());
  if (!file.flush()) return fail(file.errorString());
  if (injected(Step::sync, path)) return fail(diskFull());
  while (::fsync(file.handle()) != 0) {
    if (errno != EINTR) return fail(systemError(errno));
  }
  if (injected(Step::commit, path)) return fail(diskFull());
  if (!file.commit()) return file.errorString().isEmpty() ? QStringLiteral("Unknown error") : file.errorString();
  syncFolder(path);
  return std::nullopt;
}

int removeStaleTemporaries(const QString& path) {
  const QFileInfo target(path);
  const QDir folder = target.absoluteDir();
  if (!folder.exists()) return 0;
  // A temporary is the file's name and six random letters. Names of one case ("backup") are
  // left alone: those could be the user's own copies.
  static const QRegularExpression suffix(QStringLiteral("^\\.(?=[A-Za-z]*[A-Z])(?=[A-Za-z]*[a-z])[A-Za-z]{6}$"));
  const QString name = target.fileName();
  int removed = 0;
  const QStringList candidates =
      folder.entryList({name + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& candidate : candidates) {
    if (!suffix.match(candidate.mid(name.size())).hasMatch()) continue;
    const QByteArray native = QFile::encodeName(folder.filePath(candidate));
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
    if (::unlink(native.constData()) == 0) ++removed;
  }
  return removed;
}

void setFaultHookForTesting(FaultHook hook) {
  std::lock_guard lock(hookMutex());
  hookSlot() = std::move(hook);
}

}  // namespace corvane::SafeFile
