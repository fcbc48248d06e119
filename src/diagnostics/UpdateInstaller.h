#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace corvane::UpdateInstaller {

// The first argument that turns the program into its own update helper.
inline constexpr char kHelperArgument[] = "--install-update";
// How long the helper lets the old process end by itself before killing it.
inline constexpr double kExitWaitSeconds = 6.0;

// What the helper is told: the process to wait for, the staged install folder,
// where it goes, and the program to start again when installing fails.
struct Request {
  qint64 pid = 0;
  QString source;
  QString destination;
  QString previousExecutable;

  bool operator==(const Request&) const = default;
};

// The helper's arguments after the program path, and back.
QStringList helperArguments(const Request& request);
std::optional<Request> parseHelperArguments(const QStringList& arguments);

// Where an update goes: the running install folder when it is one of ours, else
// the per-user install folder (a build tree is never replaced).
QString destinationFor(const QString& installFolder, const QString& defaultFolder);
// ~/.local/opt/Corvane
QString defaultInstallFolder();

using WritableCheck = std::function<bool(const QString& path)>;
// access(2) for writing, as this user.
bool isWritableByUser(const QString& path);
// Why the program cannot replace itself, or none. A running install folder the
// user cannot write to belongs to the system's package manager.
std::optional<QString> selfReplacementRefusal(const QString& installFolder, const QString& destination,
                                              const WritableCheck& isWritable = isWritableByUser);

// The file operations of an install, replaceable so that tests can make one fail.
struct FileOps {
  // Copies one regular file, failing rather than writing more than `maxBytes`.
  std::function<bool(const QString& from, const QString& to, qint64 maxBytes)> copyFile;
  std::function<bool(const QString& from, const QString& to)> rename;
  static FileOps real();
};

struct Result {
  QString error;  // empty when the new install folder is in place
  bool ok() const { return error.isEmpty(); }
};

// Copies `source` to a sibling of `destination`, then swaps it in by renaming.
// The old folder is renamed aside first and put back if the new one cannot take
// its place; it is deleted only once the new one is in place. Any failure leaves
// the old install folder as it was.
Result install(const QString& source, const QString& destination, const FileOps& ops = FileOps::real());

// Returns once `pid` has ended, killing it (SIGKILL) after `timeoutSeconds`.
void waitForExit(qint64 pid, double timeoutSeconds);

using Launcher = std::function<bool(const QString& program, const QStringList& arguments)>;
using Console = std::function<void(const QString& line)>;
// The helper's whole run: wait for the old process, install, then remove the
// staging folder and start the new program; on failure keep the staging folder
// and start the previous program again. Returns the process exit status.
int runHelper(const Request& request, const Launcher& launch, const Console& console,
              double exitWaitSeconds = kExitWaitSeconds, const FileOps& ops = FileOps::real());

// Entry of `corvane --install-update …`; starts programs through the platform's system tools.
int helperMain(const QStringList& arguments);

}  // namespace corvane::UpdateInstaller
