/*
 * Turns a plugin file on disk into a decoded plugin or an error fit for display. The bounded read
 * comes first and each of its failures maps to its own message; only a successful read reaches the
 * decoder.
 */
#include "plugins/PluginFileReader.h"

#include "platform/BoundedFile.h"

#include <cstring>

namespace corvane::PluginFileReader {
namespace {

// The system error number becomes the code, so file-domain codes are errno values, or 0 where no
// system call failed.
PluginError fileError(int error, const QString& description) {
  return PluginError{QString::fromLatin1(PluginError::kFileDomain), error, description};
}

}  // namespace

PluginError fileTooLarge() {
  return PluginError{QString::fromLatin1(PluginError::kPluginDomain), kFileTooLargeCode,
                     QStringLiteral("Plugin file exceeds maximum allowed size (1 MB).")};
}

std::variant<CorvPlugin, PluginError> read(const QString& path, qint64 limit) {
  const BoundedFile::Result file = BoundedFile::read(path, limit);
  switch (file.failure) {
    case BoundedFile::Result::Failure::none:
      break;
    case BoundedFile::Result::Failure::openFailed:
      // Both arguments go into one arg call, so a path that itself contains "%2" is not
      // substituted again.
      return fileError(file.error, QStringLiteral("The file “%1” couldn’t be opened: %2")
                                       .arg(path, QString::fromLocal8Bit(std::strerror(file.error))));
    case BoundedFile::Result::Failure::readFailed:
      return fileError(file.error, QStringLiteral("The file “%1” couldn’t be read: %2")
                                       .arg(path, QString::fromLocal8Bit(std::strerror(file.error))));
    case BoundedFile::Result::Failure::notRegularFile:
      return fileError(0, QStringLiteral("“%1” is not a regular file.").arg(path));
    case BoundedFile::Result::Failure::tooLarge:
      return fileTooLarge();
  }
  DecodeResult<CorvPlugin> plugin = CorvPlugin::decode(file.data);
  // Undecodable content gets the same domain and code that PluginManager::install uses for a
  // plugin that fails validation.
  if (!plugin)
    return PluginError{QString::fromLatin1(PluginError::kPluginDomain), PluginError::kValidationFailed,
                       plugin.errorDescription()};
  return std::move(plugin).value();
}

}  // namespace corvane::PluginFileReader
