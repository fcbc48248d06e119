#pragma once

#include <QByteArray>
#include <QString>

namespace corvane::UpdateArchive {

struct Result {
  enum class Failure { none, unreadable, unsafeEntry, writeFailed };
  Failure failure = Failure::none;
  QString entry;   // the offending entry's name, for unsafeEntry and writeFailed
  QString detail;  // the library's words, for the console

  bool ok() const { return failure == Failure::none; }
};

// Unpacks a zip or tar archive held in memory into `destination`, an existing
// directory. Only folders, regular files and symbolic links are accepted; a name
// that is absolute or climbs with "..", a link whose target leaves the folder, a
// hard link, or an entry reached through a link stops the extraction. Modes are
// kept to rwxr-xr-x at most. What was written before a failure stays for the
// caller to remove with the folder.
Result extract(const QByteArray& archive, const QString& destination);

// True when a link stored at `entryPath` (relative, "/"-separated) pointing to
// `target` stays inside the folder it is unpacked into.
bool isContainedLink(const QString& entryPath, const QString& target);

}  // namespace corvane::UpdateArchive
