#include "platform/BoundedFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

namespace corvane::BoundedFile {
namespace {

// Closes the descriptor on every path out.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

Result failed(Result::Failure failure, int error = 0) {
  Result result;
  result.failure = failure;
  result.error = error;
  return result;
}

}  // namespace

Result read(const QString& path, qint64 limit, Links links) {
  const QByteArray native = QFile::encodeName(path);
  // Non-blocking, so that opening a named pipe does not wait for a writer.
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (links == Links::refuse ? O_NOFOLLOW : 0);
  Descriptor file{::open(native.constData(), flags)};
  if (file.fd < 0) return failed(Result::Failure::openFailed, errno);
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return failed(Result::Failure::readFailed, errno);
  if (!S_ISREG(info.st_mode)) return failed(Result::Failure::notRegularFile);
  if (info.st_size > limit) return failed(Result::Failure::tooLarge);

  // The file may grow between the check and the read: read at most one byte past the limit.
  Result result;
  QByteArray& data = result.data;
  data.resize(static_cast<qsizetype>(std::min<qint64>(info.st_size, limit) + 1));
  qsizetype filled = 0;
  while (filled < data.size()) {
    const ssize_t got = ::read(file.fd, data.data() + filled, static_cast<size_t>(data.size() - filled));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return failed(Result::Failure::readFailed, errno);
    if (got == 0) break;
    filled += got;
    if (filled == data.size() && filled <= limit)
      data.resize(static_cast<qsizetype>(std::min<qint64>(limit + 1, data.size() * 2)));
  }
  data.truncate(filled);
  if (data.size() > limit) return failed(Result::Failure::tooLarge);
  return result;
}

}  // namespace corvane::BoundedFile
