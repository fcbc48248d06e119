#pragma once

#include <QByteArray>
#include <QString>

namespace corvane::UpdateArchive {

// Far above any real release; a signed archive that unpacks past these is refused all the same.
struct Limits {
  qint64 maxUnpackedBytes = qint64(2) << 30;
  int maxEntries = 20000;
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
// a link stops the extraction, as do more entries or unpacked bytes than `limits`
// allow. Modes are kept to rwxr-xr-x at most. What was written before a failure
// stays for the caller to remove with the folder.
Result extract(const QByteArray& archive, const QString& destination, const Limits& limits = {});

// True when the link at `linkPath` (absolute, inside `root`), followed on disk as far
// as its chain exists, stays inside `root` (a canonical path).
bool linkStaysInside(const QString& linkPath, const QString& root);

// True when a link stored at `entryPath` (relative, "/"-separated) pointing to
// `target` stays inside the folder it is unpacked into.
bool isContainedLink(const QString& entryPath, const QString& target);

}  // namespace corvane::UpdateArchive
