#include "platform/TreeRemoval.h"

#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace corvane::TreeRemoval {
namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    reset(std::exchange(other.fd_, -1));
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { reset(); }

  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

// A folder on the way down: where it is, to recognise it when climbing back through "..", and
// the folders in it still to be emptied.
struct Level {
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;  // in the folder above
  std::vector<std::string> folders;
};

struct Failure {
  std::string name;  // of the entry that failed, in the deepest level
  QString reason;
};

QString reasonFor(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

// Opens a folder for listing and removing what it holds, never through a link. A folder its
// owner made unreadable or read-only gets the owner's access back first.
Descriptor openFolder(int at, const std::string& name, struct stat& info) {
  constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  Descriptor folder(::openat(at, name.c_str(), flags));
  if (!folder && errno == EACCES) {
    // AT_SYMLINK_NOFOLLOW: a link put in the folder's place is refused, not followed.
    if (::fchmodat(at, name.c_str(), S_IRWXU, AT_SYMLINK_NOFOLLOW) != 0) {
      errno = EACCES;
      return folder;
    }
    folder.reset(::openat(at, name.c_str(), flags));
  }
  if (!folder) return folder;
  if (::fstat(folder.get(), &info) != 0) {
    const int error = errno;
    folder.reset();
    errno = error;
    return folder;
  }
  // Best effort: what still cannot be removed is reported where its removal fails.
  if ((info.st_mode & S_IRWXU) != S_IRWXU) ::fchmod(folder.get(), (info.st_mode & 07777) | S_IRWXU);
  return folder;
}

// Removes everything in the folder but its folders, which it notes for later.
std::optional<Failure> emptyOfFiles(int folder, Level& level) {
  // Listed whole before anything is removed, as removing while listing may skip entries.
  const int listing = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
  if (listing < 0) return Failure{{}, reasonFor(errno)};
  DIR* entries = ::fdopendir(listing);
  if (!entries) {
    const int error = errno;
    ::close(listing);
    return Failure{{}, reasonFor(error)};
  }
  std::vector<std::string> files;
  errno = 0;
  while (const dirent* entry = ::readdir(entries)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool isFolder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat info {};
      isFolder = ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
    }
    (isFolder ? level.folders : files).push_back(name);
    errno = 0;
  }
  const int listingError = errno;
  ::closedir(entries);
  if (listingError != 0) return Failure{{}, reasonFor(listingError)};
  for (const std::string& name : files) {
    // A link goes itself; what it points at stays.
    if (::unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT) return Failure{name, reasonFor(errno)};
  }
  return std::nullopt;
}

// The failed entry's place, readable however deep it is.
QString placeOf(const QString& path, const std::vector<Level>& levels, const std::string& name) {
  QStringList parts;
  for (size_t i = 1; i < levels.size(); ++i) parts.append(QFile::decodeName(levels[i].name.c_str()));
  if (!name.empty()) parts.append(QFile::decodeName(name.c_str()));
  if (parts.size() > 4) {
    const qsizetype skipped = parts.size() - 3;
    parts = QStringList{parts.first(), QStringLiteral("… %1 folders …").arg(skipped), parts.last()};
  }
  return parts.isEmpty() ? path : path + QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

}  // namespace

std::optional<QString> remove(const QString& path) {
  const QFileInfo where(path);
  const std::string rootName = QFile::encodeName(where.fileName()).toStdString();
  if (rootName.empty() || rootName == "." || rootName == "..")
    return QStringLiteral("%1: not something that can be removed").arg(path);
  auto failed = [&path](const QString& reason) { return QStringLiteral("%1: %2").arg(path, reason); };

  const Descriptor top(
      ::open(QFile::encodeName(where.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!top) return failed(reasonFor(errno));
  struct stat info {};
  if (::fstatat(top.get(), rootName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return std::nullopt;
    return failed(reasonFor(errno));
  }
  if (!S_ISDIR(info.st_mode)) {
    if (::unlinkat(top.get(), rootName.c_str(), 0) != 0 && errno != ENOENT) return failed(reasonFor(errno));
    return std::nullopt;
  }

  // Depth first, holding only the deepest folder open: the way back up is "..", checked against
  // the folder it must be, so no depth runs out of descriptors, stack or path length.
  Descriptor current = openFolder(top.get(), rootName, info);
  if (!current) return failed(reasonFor(errno));
  const dev_t device = info.st_dev;
  std::vector<Level> levels;
  levels.push_back({info.st_dev, info.st_ino, rootName, {}});
  if (auto failure = emptyOfFiles(current.get(), levels.back()))
    return QStringLiteral("%1: %2").arg(placeOf(path, levels, failure->name), failure->reason);

  while (!levels.empty()) {
    Level& level = levels.back();
    if (!level.folders.empty()) {
      std::string name = std::move(level.folders.back());
      level.folders.pop_back();
      Descriptor child = openFolder(current.get(), name, info);
      if (!child) {
        if (errno == ENOENT) continue;
        return QStringLiteral("%1: %2").arg(placeOf(path, levels, name), reasonFor(errno));
      }
      // What is mounted there is not part of the folder.
      if (info.st_dev != device)
        return QStringLiteral("%1: another file system is mounted there").arg(placeOf(path, levels, name));
      current = std::move(child);
      levels.push_back({info.st_dev, info.st_ino, std::move(name), {}});
      if (auto failure = emptyOfFiles(current.get(), levels.back()))
        return QStringLiteral("%1: %2").arg(placeOf(path, levels, failure->name), failure->reason);
      continue;
    }

    const std::string name = std::move(level.name);
    levels.pop_back();
    Descriptor above;
    if (!levels.empty()) {
      above.reset(::openat(current.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      if (!above || ::fstat(above.get(), &info) != 0)
        return QStringLiteral("%1: %2").arg(placeOf(path, levels, name), reasonFor(errno));
      if (info.st_dev != levels.back().device || info.st_ino != levels.back().inode)
        return QStringLiteral("%1: it was moved while it was being removed").arg(placeOf(path, levels, name));
    }
    current.reset();
    const int parent = levels.empty() ? top.get() : above.get();
    if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
      return QStringLiteral("%1: %2").arg(levels.empty() ? path : placeOf(path, levels, name),
                                          reasonFor(errno));
    current = std::move(above);
  }
  return std::nullopt;
}

}  // namespace corvane::TreeRemoval
