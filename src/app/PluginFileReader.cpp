/*
 * Reads a plugin file into memory under a size limit and decodes it, returning either the plugin
 * or an error that says which stage failed. The path is opened once, and the type check, the size
 * check and the reading all use that descriptor. Failures of the file itself carry the file
 * domain; an oversized file or failed decoding carries the plugin domain.
 */
#include "app/PluginFileReader.h"

#include <QByteArray>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace corvane::PluginFileReader {
namespace {

PluginError fileError(const QString& description) {
  return PluginError{QString::fromLatin1(PluginError::kFileDomain), errno, description};
}

// Closes the descriptor on every path out.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

PluginError fileTooLarge() {
  return PluginError{QString::fromLatin1(PluginError::kPluginDomain), kFileTooLargeCode,
                     QStringLiteral("Plugin file exceeds maximum allowed size (1 MB).")};
}

std::variant<CorvPlugin, PluginError> read(const QString& path, qint64 limit) {
  const QByteArray native = QFile::encodeName(path);
  // Non-blocking, so that opening a named pipe does not wait for a writer.
  Descriptor file{::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (file.fd < 0)
    return fileError(QStringLiteral("The file “%1” couldn’t be opened: %2")
                         .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
  // Asks the open descriptor, not the path, so the checks apply to the very file that is read,
  // even if the path is replaced meanwhile.
  struct stat info {};
  if (::fstat(file.fd, &info) != 0)
    return fileError(QStringLiteral("The file “%1” couldn’t be read: %2")
                         .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
  // Folders and pipes can be opened too, so they are turned away here. No system call has failed,
  // hence code 0.
  if (!S_ISREG(info.st_mode))
    return PluginError{QString::fromLatin1(PluginError::kFileDomain), 0,
                       QStringLiteral("“%1” is not a regular file.").arg(path)};
  if (info.st_size > limit) return fileTooLarge();

  // The file may grow between the check and the read: read at most one byte past the limit.
  QByteArray data(static_cast<qsizetype>(std::min<qint64>(info.st_size, limit) + 1), Qt::Uninitialized);
  qsizetype filled = 0;
  // The extra byte in the buffer reveals growth. For a 100-byte file the buffer holds 101:
  // normally 100 bytes arrive, the next read returns 0 and the loop ends.
  while (filled < data.size()) {
    const ssize_t got = ::read(file.fd, data.data() + filled, static_cast<size_t>(data.size() - filled));
    // A signal interrupted the read before any byte arrived; the same read is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0)
      return fileError(QStringLiteral("The file “%1” couldn’t be read: %2")
                           .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    if (got == 0) break;
    filled += got;
    // A full buffer within the limit means that the file grew, so the buffer doubles, up to one
    // byte past the limit. Once that last byte is filled the loop ends and the size test below
    // refuses the file.
    if (filled == data.size() && filled <= limit) data.resize(std::min<qint64>(limit + 1, data.size() * 2));
  }
  // Cuts off the uninitialized tail, which must not reach the decoder.
  data.truncate(filled);
  if (data.size() > limit) return fileTooLarge();

  DecodeResult<CorvPlugin> plugin = CorvPlugin::decode(data);
  if (!plugin)
    return PluginError{QString::fromLatin1(PluginError::kPluginDomain), PluginError::kValidationFailed,
                       plugin.errorDescription()};
  return std::move(plugin).value();
}

}  // namespace corvane::PluginFileReader
