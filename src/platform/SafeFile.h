#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace corvane {

// Writes the files the program keeps, whole or not at all. The bytes go to a temporary beside
// the file; each step (write, flush, fsync) is checked, and only when all succeeded does the
// temporary replace the file. On any failure (a full disk, a quota, a lost device) the old file
// stays as it was, byte for byte. Any thread.
namespace SafeFile {

// Why the write failed, for a log line or a message; nothing when the file was written.
std::optional<QString> write(const QString& path, const QByteArray& bytes);

// Removes the temporaries that an interrupted write of `path` left beside it (a kill between
// naming the temporary and replacing the file). Only regular files named like ours, never a link.
// Returns how many were removed. Call at start, before anything writes the file.
int removeStaleTemporaries(const QString& path);

// The steps of a write, where a test can make one fail as a full disk would.
enum class Step { open, write, flush, sync, commit };
// Answers true for a step that is to fail with "No space left on device". Empty: no faults.
using FaultHook = std::function<bool(Step step, const QString& path)>;
void setFaultHookForTesting(FaultHook hook);

}  // namespace SafeFile
}  // namespace corvane
