#include "launcher/SingleInstanceLock.h"

#include "launcher/HandOffClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace corvane {

SingleInstanceLock::SingleInstanceLock(QString path) : path_(std::move(path)) {}

SingleInstanceLock::~SingleInstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

QString SingleInstanceLock::defaultPath() {
  return QFileInfo(HandOffClient::defaultSocketPath()).dir().filePath(QStringLiteral("corvane.lock"));
}

SingleInstanceLock::State SingleInstanceLock::tryAcquire() {
  if (fd_ >= 0) return State::acquired;
  error_.clear();
  // The fallback folder beside the home may not exist yet (the runtime folder always does).
  const QString folder = QFileInfo(path_).path();
  if (!QDir().mkpath(folder)) {
    error_ = QStringLiteral("cannot create ") + folder;
    return State::unavailable;
  }
  // Close-on-exec: a program Corvane starts (a browser, the updater) must not keep the lock.
  const QByteArray native = QFile::encodeName(path_);
  const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error_ = QString::fromLocal8Bit(std::strerror(errno));
    return State::unavailable;
  }
  int result;
  do result = ::flock(fd, LOCK_EX | LOCK_NB);
  while (result != 0 && errno == EINTR);
  if (result == 0) {
    fd_ = fd;
    return State::acquired;
  }
  const int error = errno;
  ::close(fd);
  if (error == EWOULDBLOCK) return State::heldByAnother;
  error_ = QString::fromLocal8Bit(std::strerror(error));
  return State::unavailable;
}

}  // namespace corvane
