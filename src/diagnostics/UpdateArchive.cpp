#include "diagnostics/UpdateArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <archive.h>
#include <archive_entry.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <thread>

namespace corvane::UpdateArchive {

namespace {
using ReadArchive = std::unique_ptr<archive, decltype(&archive_read_free)>;
using WriteArchive = std::unique_ptr<archive, decltype(&archive_write_free)>;

constexpr int kExtractFlags = ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                              ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS;

QString entryName(archive_entry* entry) {
  const char* name = archive_entry_pathname_utf8(entry);
  if (!name) name = archive_entry_pathname(entry);
  return name ? QString::fromUtf8(name) : QString();
}

QString errorText(archive* a) {
  const char* text = archive_error_string(a);
  return text ? QString::fromUtf8(text) : QString();
}

bool climbsOrIsAbsolute(const QString& path) {
  if (path.isEmpty() || path.startsWith(QLatin1Char('/'))) return true;
  const QStringList parts = path.split(QLatin1Char('/'));
  return parts.contains(QStringLiteral(".."));
}

Result unsafe(const QString& name, QString detail = {}) {
  return {Result::Failure::unsafeEntry, name, std::move(detail)};
}

// Runs with the working directory at the destination, so that every entry name
// stays relative and the library's own checks apply to it unchanged. The links
// written are listed in `links`.
Result extractHere(const QByteArray& data, const Limits& limits, QStringList& links) {
  ReadArchive in(archive_read_new(), &archive_read_free);
  WriteArchive out(archive_write_disk_new(), &archive_write_free);
  if (!in || !out) return {Result::Failure::unreadable, {}, QStringLiteral("out of memory")};
  archive_read_support_filter_all(in.get());
  archive_read_support_format_zip(in.get());
  archive_read_support_format_tar(in.get());
  archive_write_disk_set_options(out.get(), kExtractFlags);
  if (archive_read_open_memory(in.get(), data.constData(), size_t(data.size())) != ARCHIVE_OK) {
    return {Result::Failure::unreadable, {}, errorText(in.get())};
  }
  qint64 unpacked = 0;
  int entries = 0;
  for (;;) {
    archive_entry* entry = nullptr;
    const int status = archive_read_next_header(in.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    if (++entries > limits.maxEntries)
      return {Result::Failure::tooLarge, {}, QStringLiteral("more than %1 entries").arg(limits.maxEntries)};
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
      return {Result::Failure::unreadable, {}, errorText(in.get())};
    }
    const QString name = entryName(entry);
    if (climbsOrIsAbsolute(name)) return unsafe(name);
    if (archive_entry_hardlink(entry)) return unsafe(name, QStringLiteral("hard link"));
    const mode_t type = archive_entry_filetype(entry);
    if (type == AE_IFLNK) {
      const char* target = archive_entry_symlink(entry);
      if (!target || !isContainedLink(name, QString::fromUtf8(target))) {
        return unsafe(name, QStringLiteral("link leaves the folder"));
      }
      links << name;
    } else if (type != AE_IFREG && type != AE_IFDIR) {
      return unsafe(name, QStringLiteral("not a file, folder or link"));
    }
    // A few bytes of archive could describe a file of any size made of holes.
    if (archive_entry_sparse_count(entry) > 0) return unsafe(name, QStringLiteral("sparse file"));
    if (type == AE_IFREG && archive_entry_size_is_set(entry) &&
        archive_entry_size(entry) > limits.maxUnpackedBytes - unpacked) {
      return {Result::Failure::tooLarge, name,
              QStringLiteral("more than %1 bytes unpacked").arg(limits.maxUnpackedBytes)};
    }
    // Folders stay writable by their owner so that the staged copy can always be removed.
    archive_entry_set_perm(entry, (archive_entry_perm(entry) & 0755) | (type == AE_IFDIR ? 0700 : 0));
    if (archive_write_header(out.get(), entry) != ARCHIVE_OK) return unsafe(name, errorText(out.get()));
    if (type == AE_IFREG && archive_entry_size(entry) > 0) {
      const void* block = nullptr;
      size_t size = 0;
      la_int64_t offset = 0;
      // The file's length so far: a block placed past a hole counts the hole too.
      qint64 length = 0;
      for (;;) {
        const int r = archive_read_data_block(in.get(), &block, &size, &offset);
        if (r == ARCHIVE_EOF) break;
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
          return {Result::Failure::unreadable, name, errorText(in.get())};
        }
        // Counted before it is written: the sizes in the headers may lie.
        if (offset < 0 || offset > limits.maxUnpackedBytes || qint64(size) > limits.maxUnpackedBytes ||
            unpacked + std::max<qint64>(offset + qint64(size) - length, 0) > limits.maxUnpackedBytes) {
          return {Result::Failure::tooLarge, name,
                  QStringLiteral("more than %1 bytes unpacked").arg(limits.maxUnpackedBytes)};
        }
        const qint64 end = offset + qint64(size);
        if (end > length) {
          unpacked += end - length;
          length = end;
        }
        if (archive_write_data_block(out.get(), block, size, offset) != ARCHIVE_OK) {
          return {Result::Failure::writeFailed, name, errorText(out.get())};
        }
      }
    }
    if (archive_write_finish_entry(out.get()) != ARCHIVE_OK) {
      return {Result::Failure::writeFailed, name, errorText(out.get())};
    }
  }
  if (archive_write_close(out.get()) != ARCHIVE_OK) {
    return {Result::Failure::writeFailed, {}, errorText(out.get())};
  }
  return {};
}
}  // namespace

bool isContainedLink(const QString& entryPath, const QString& target) {
  if (target.isEmpty() || target.startsWith(QLatin1Char('/'))) return false;
  QStringList resolved = entryPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (!resolved.isEmpty()) resolved.removeLast();
  for (const QString& part : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (part == QLatin1String(".")) continue;
    if (part == QLatin1String("..")) {
      if (resolved.isEmpty()) return false;
      resolved.removeLast();
    } else {
      resolved.append(part);
    }
  }
  return true;
}

namespace {
// Where `path` (absolute) leads on disk, following every link as the system would,
// also where the end does not exist yet. Empty when the links loop.
QString resolveOnDisk(const QString& path) {
  QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString current = QStringLiteral("/");  // holds no link
  int hops = 0;
  while (!parts.isEmpty()) {
    const QString part = parts.takeFirst();
    if (part == QLatin1String(".")) continue;
    if (part == QLatin1String("..")) {
      current = QFileInfo(current).path();
      continue;
    }
    const QString next = current == QLatin1String("/") ? current + part : current + QLatin1Char('/') + part;
    char raw[4096];
    const ssize_t length = ::readlink(QFile::encodeName(next).constData(), raw, sizeof raw);
    if (length < 0) {
      current = next;
      continue;
    }
    if (++hops > 40 || length == ssize_t(sizeof raw)) return {};
    const QString target = QFile::decodeName(QByteArray(raw, length));
    if (target.startsWith(QLatin1Char('/'))) current = QStringLiteral("/");
    parts = target.split(QLatin1Char('/'), Qt::SkipEmptyParts) + parts;
  }
  return current;
}
}  // namespace

bool linkStaysInside(const QString& linkPath, const QString& root) {
  const QString resolved = resolveOnDisk(linkPath);
  return !resolved.isEmpty() &&
         (resolved == root || resolved.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/')));
}

Result extract(const QByteArray& archive, const QString& destination, const Limits& limits) {
  // The working directory belongs to the whole process; a thread of our own with
  // an unshared file-system context can move it without touching anyone else's.
  Result result;
  QStringList links;
  std::thread worker([&] {
    if (unshare(CLONE_FS) != 0 || chdir(destination.toLocal8Bit().constData()) != 0) {
      result = {Result::Failure::writeFailed, {}, QStringLiteral("cannot enter the staging folder")};
      return;
    }
    result = extractHere(archive, limits, links);
  });
  worker.join();
  if (!result.ok()) return result;
  // Each link's text stayed inside, but a link may point through another one: only
  // the files on disk tell where a chain really ends.
  for (const QString& name : links) {
    if (!linkStaysInside(QDir(destination).filePath(name), destination))
      return unsafe(name, QStringLiteral("link leaves the folder through another link"));
  }
  return result;
}

}  // namespace corvane::UpdateArchive
