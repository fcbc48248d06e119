#pragma once

#include <QByteArray>
#include <QString>

namespace corvane::UpdateArchive {

// A release is the program and a few files beside it: these leave it room to grow many times
// over, and refuse a signed archive that unpacks into anything more.
struct Limits {
  static constexpr qint64 kDefaultMaxUnpackedBytes = qint64(256) << 20;
  static constexpr int kDefaultMaxEntries = 200;
  qint64 maxUnpackedBytes = kDefaultMaxUnpackedBytes;
  int maxEntries = kDefaultMaxEntries;
};

struct Result {
  enum class Failure { none, unreadable, unsafeEntry, writeFailed, tooLarge };
  Failure failure = Failure::none;
  QString entry;   // the offending entry's name, for unsafeEntry and writeFailed
  QString detail;  // the library's words, for the console

  bool ok() const { return failure == Failure::none; }
};

// Unpacks a zip or tar archive held in memory into `destination`, an existing
// directory given by its canonical path. Only folders, regular files and symbolic
// links are accepted; a name that is absolute or climbs with "..", a link whose
// target leaves the folder (by its text, and again once every link is on disk, so
// that links through links cannot escape), a hard link, or an entry reached through
// a link stops the extraction, as do a sparse file, and more entries or unpacked bytes
// than `limits` allow (a file counts at its full size, holes included, and counting stops
// the write at the limit). Modes are kept to rwxr-xr-x at most. What was written before a failure
// stays for the caller to remove with the folder.
Result extract(const QByteArray& archive, const QString& destination, const Limits& limits = {});

// True when the link at `linkPath` (absolute, inside `root`), followed on disk as far
// as its chain exists, stays inside `root` (a canonical path).
bool linkStaysInside(const QString& linkPath, const QString& root);

// True when a link stored at `entryPath` (relative, "/"-separated) pointing to
// `target` stays inside the folder it is unpacked into.
bool isContainedLink(const QString& entryPath, const QString& target);

}  // namespace corvane::UpdateArchive
