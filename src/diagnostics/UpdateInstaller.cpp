/*
 * Replaces an install folder with a staged copy from a separate helper process, once the program
 * running from the old folder has ended. A Request crosses the command line through
 * helperArguments() and parseHelperArguments(); helperMain() then gives runHelper() real launch
 * and console functions. runHelper() waits, installs and launches, in that order. install() does
 * the slow copying beside the destination, so the destination itself changes only by renames
 * inside its parent folder. destinationFor() and selfReplacementRefusal() change nothing on disk,
 * so they can be asked beforehand.
 */
#include "diagnostics/UpdateInstaller.h"

#include "platform/ConsoleLine.h"

#include "diagnostics/UpdateStaging.h"
#include "platform/Platform.h"
#include "platform/SystemTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <vector>
#include <cstdio>

namespace corvane::UpdateInstaller {

namespace {
QByteArray local(const QString& path) {
  return QFile::encodeName(path);
}

// The name keeps the destination's parent, because rename(2) cannot move a folder to another file
// system. For "/opt/Corvane" and role "new" it gives "/opt/Corvane.new-" and 12 hex digits, so a
// leftover from an earlier run does not collide.
QString uniqueSibling(const QString& destination, const char* role) {
  const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
  return destination + QLatin1Char('.') + QLatin1String(role) + QLatin1Char('-') + tag;
}

// Uses lstat, so a link whose target is missing still counts as existing.
bool pathExists(const QString& path) {
  struct stat st {};
  return ::lstat(local(path).constData(), &st) == 0;
}

// Recreates `from` at `to`: folders, regular files and links as they are; anything
// else fails the copy, as does a tree larger than a release may unpack to (`budget`, the
// bytes still allowed, each file at its full size).
bool copyTree(const QString& from, const QString& to, const FileOps& ops, qint64& budget, QString& error) {
  struct stat st {};
  if (::lstat(local(from).constData(), &st) != 0) {
    error = QStringLiteral("cannot read %1").arg(from);
    return false;
  }
  if (S_ISLNK(st.st_mode)) {
    // readlink neither ends the text with a zero nor reports truncation. A result that fills all
    // 4096 bytes may have been cut, so the longest target accepted is 4095 bytes.
    QByteArray target(4096, '\0');
    const ssize_t n = ::readlink(local(from).constData(), target.data(), size_t(target.size()));
    if (n < 0 || n >= target.size() || ::symlink(target.left(n).constData(), local(to).constData()) != 0) {
      error = QStringLiteral("cannot copy the link %1").arg(from);
      return false;
    }
    return true;
  }
  if (S_ISREG(st.st_mode)) {
    if (st.st_size > budget) {
      error = QStringLiteral("%1 makes the copy larger than an update can hold").arg(from);
      return false;
    }
    if (!ops.copyFile(from, to, budget)) {
      error = QStringLiteral("cannot copy %1").arg(from);
      return false;
    }
    // The budget is shared by the whole recursion: with 100 bytes left, a 60-byte file leaves 40,
    // and a following 50-byte file is refused before it is opened.
    budget -= st.st_size;
    return true;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = QStringLiteral("%1 is not a file, folder or link").arg(from);
    return false;
  }
  // Fails when the folder already exists, so a copy is never merged into older content. It stays
  // private to its owner while it fills; the group and other bits are restored after the children
  // are in.
  if (::mkdir(local(to).constData(), 0700) != 0) {
    error = QStringLiteral("cannot create %1").arg(to);
    return false;
  }
  // Hidden and System make the listing include dot files, dangling links and special files.
  // Without them such entries would be dropped silently instead of being copied or failing the
  // copy.
  const QStringList names =
      QDir(from).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
  for (const QString& name : names) {
    // The first failure ends the walk and leaves a partial tree, which install() removes.
    if (!copyTree(QDir(from).filePath(name), QDir(to).filePath(name), ops, budget, error)) return false;
  }
  ::chmod(local(to).constData(), (st.st_mode & 0755) | 0700);
  return true;
}

// Writes at most `maxBytes`: a file that grows past them while it is copied fails the copy.
bool copyBounded(const QString& from, const QString& to, qint64 maxBytes) {
  // The path may have changed since copyTree() looked at it. O_NOFOLLOW refuses a link, O_NONBLOCK
  // keeps a pipe from hanging the open, and the fstat below judges the file actually opened.
  const int in = ::open(local(from).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (in < 0) return false;
  struct stat st {};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return false;
  }
  // O_EXCL demands a new file, and mode 0600 keeps it private until its contents are complete.
  const int out = ::open(local(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = true;
  qint64 total = 0;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    // Counted before writing, so the output never passes the limit. With maxBytes 100000, a first
    // read of 65536 is written; a second full read makes 131072 and fails the copy.
    total += got;
    if (total > maxBytes) {
      ok = false;
      break;
    }
    // write may take only part of the buffer, so the rest is offered again from `done`.
    for (ssize_t done = 0; ok && done < got;) {
      const ssize_t put = ::write(out, buffer.data() + done, size_t(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) ok = false;
      else done += put;
    }
    if (!ok) break;
  }
  // The mask drops set-id bits and write access for group and others, so 04775 becomes 0755. fsync
  // reports write errors here, before install() renames the copy into place.
  ok = ok && ::fchmod(out, st.st_mode & 0755) == 0 && ::fsync(out) == 0;
  // close comes first in the expression so that it runs even after an earlier failure; its own
  // error fails the copy too.
  ok = ::close(out) == 0 && ok;
  ::close(in);
  if (!ok) ::unlink(local(to).constData());
  return ok;
}

// An empty path must stop here, since QDir would take it for the working directory. A link is
// removed itself, leaving its target alone.
void removeTree(const QString& path) {
  if (path.isEmpty()) return;
  if (QFileInfo(path).isSymLink()) {
    QFile::remove(path);
    return;
  }
  QDir(path).removeRecursively();
}
}  // namespace

QStringList helperArguments(const Request& request) {
  return {QLatin1String(kHelperArgument), QString::number(request.pid), request.source, request.destination,
          request.previousExecutable};
}

std::optional<Request> parseHelperArguments(const QStringList& arguments) {
  if (arguments.size() != 5 || arguments.at(0) != QLatin1String(kHelperArgument)) return std::nullopt;
  bool ok = false;
  Request r;
  r.pid = arguments.at(1).toLongLong(&ok);
  r.source = arguments.at(2);
  r.destination = arguments.at(3);
  r.previousExecutable = arguments.at(4);
  // A pid of zero or below would make kill() in waitForExit() address a process group or many
  // processes.
  if (!ok || r.pid <= 0) return std::nullopt;
  for (const QString& path : {r.source, r.destination, r.previousExecutable}) {
    if (!QDir::isAbsolutePath(path)) return std::nullopt;
  }
  return r;
}

QString defaultInstallFolder() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::HomeLocation))
      .filePath(QStringLiteral(".local/opt/") + QLatin1String(UpdateStaging::kInstallFolderName));
}

QString destinationFor(const QString& installFolder, const QString& defaultFolder) {
  // checkInstallFolder() returns a problem, so an empty answer accepts the folder. The canonical
  // path makes the later renames act on the real folder rather than on a link to it.
  if (!installFolder.isEmpty() && !UpdateStaging::checkInstallFolder(installFolder)) {
    return QFileInfo(installFolder).canonicalFilePath();
  }
  return defaultFolder;
}

bool isWritableByUser(const QString& path) {
  return ::access(local(path).constData(), W_OK) == 0;
}

std::optional<QString> selfReplacementRefusal(const QString& installFolder, const QString& destination,
                                              const WritableCheck& isWritable) {
  const QString packaged = QStringLiteral(
      "Corvane was installed by the system's package manager (its folder %1 is not writable), so it cannot "
      "replace itself. Update it with the package manager instead.");
  if (!installFolder.isEmpty() && !isWritable(installFolder)) return packaged.arg(installFolder);
  if (pathExists(destination) && !isWritable(destination)) return packaged.arg(destination);
  // The swap renames inside the parent, which may not exist yet: its nearest existing ancestor decides.
  QString parent = QFileInfo(destination).absolutePath();
  while (!pathExists(parent) && parent != QDir::rootPath()) parent = QFileInfo(parent).absolutePath();
  // For a destination /home/u/.local/opt/Corvane where only /home/u/.local exists, the loop climbs
  // from opt to .local and asks about that, since mkpath in install() would create opt there.
  if (!isWritable(parent)) {
    return QStringLiteral(
               "Corvane cannot replace itself because the folder that holds it (%1) is not writable.")
        .arg(parent);
  }
  return std::nullopt;
}

FileOps FileOps::real() {
  FileOps ops;
  ops.copyFile = copyBounded;
  ops.rename = [](const QString& from, const QString& to) {
    return ::rename(local(from).constData(), local(to).constData()) == 0;
  };
  return ops;
}

Result install(const QString& source, const QString& destination, const FileOps& ops) {
  // Checked before anything is created, so a bad source leaves no trace.
  if (auto problem = UpdateStaging::checkInstallFolder(source)) return {*problem};
  const QString parent = QFileInfo(destination).absolutePath();
  if (!QDir().mkpath(parent)) return {QStringLiteral("Cannot create the folder %1.").arg(parent)};

  const QString incoming = uniqueSibling(destination, "new");
  QString error;
  qint64 budget = UpdateArchive::Limits::kDefaultMaxUnpackedBytes;
  if (!copyTree(source, incoming, ops, budget, error)) {
    removeTree(incoming);
    return {QStringLiteral("Could not copy the update into place (%1).").arg(error)};
  }
  const bool hadPrevious = pathExists(destination);
  const QString previous = uniqueSibling(destination, "old");
  // The old folder has to leave first, because rename cannot replace a folder that has contents.
  // On a first install there is nothing to move.
  if (hadPrevious && !ops.rename(destination, previous)) {
    removeTree(incoming);
    return {QStringLiteral("Could not move the installed copy aside.")};
  }
  // The destination is absent between the two renames, so nothing slow belongs between them.
  if (!ops.rename(incoming, destination)) {
    if (hadPrevious) ops.rename(previous, destination);
    removeTree(incoming);
    return {QStringLiteral("Could not move the update into place.")};
  }
  // The new copy is already in place, so trouble deleting the old one does not fail the install.
  if (hadPrevious) removeTree(previous);
  return {};
}

void waitForExit(qint64 pid, double timeoutSeconds) {
  // Called through syscall(): glibc 2.36 declares pidfd_open without C linkage for C++.
  const int fd = int(::syscall(SYS_pidfd_open, pid_t(pid), 0u));
  if (fd < 0) {
    // ESRCH means the process is already gone; other errors fall through to polling with signal 0,
    // which tests for existence only.
    if (errno == ESRCH) return;
    // Without process descriptors, look every 100 ms.
    for (double waited = 0; ::kill(pid_t(pid), 0) == 0; waited += 0.1) {
      if (waited >= timeoutSeconds) {
        ::kill(pid_t(pid), SIGKILL);
        // Gives the killed process five more seconds before SIGKILL is sent again: with a limit of
        // 6, at about 6 and then 11.
        timeoutSeconds = waited + 5;
      }
      ::poll(nullptr, 0, 100);
    }
    return;
  }
  pollfd p{fd, POLLIN, 0};
  // The descriptor becomes readable when the process ends, so zero means time ran out; 6.0 seconds
  // become 6000 ms. After the kill, it waits at most five seconds more.
  if (::poll(&p, 1, int(timeoutSeconds * 1000)) == 0) {
    ::kill(pid_t(pid), SIGKILL);
    p.revents = 0;
    ::poll(&p, 1, 5000);
  }
  ::close(fd);
}

int runHelper(const Request& request, const Launcher& launch, const Console& console, double exitWaitSeconds,
              const FileOps& ops) {
  // Must come first, so that the old program is not still running while its folder is moved away.
  waitForExit(request.pid, exitWaitSeconds);
  const Result result = install(request.source, request.destination, ops);
  if (!result.ok()) {
    console(QStringLiteral("[Corvane] Update not installed: ") + result.error);
    if (!launch(request.previousExecutable, {})) {
      console(QStringLiteral("[Corvane] Could not start ") + request.previousExecutable);
    }
    // Returned whether or not the previous program started, so 1 means the update was not
    // installed.
    return 1;
  }
  // Only a folder we made is removed: the staged copy's private staging folder.
  const QString staging = QFileInfo(request.source).absolutePath();
  if (QFileInfo(staging).fileName().startsWith(QLatin1String(UpdateStaging::kStagingPrefix)))
    removeTree(staging);
  const QString program = QDir(request.destination).filePath(QLatin1String(UpdateStaging::kExecutableName));
  console(QStringLiteral("[Corvane] Update installed at ") + request.destination);
  if (!launch(program, {})) {
    console(QStringLiteral("[Corvane] Could not start ") + program);
    // Differs from 1 because the update is in place and stays there; only the launch failed.
    return 2;
  }
  return 0;
}

int helperMain(const QStringList& arguments) {
  const std::optional<Request> request = parseHelperArguments(arguments);
  if (!request) {
    std::fputs("[Corvane] Usage: corvane --install-update <pid> <staged folder> <install folder> <program>\n",
               stderr);
    return 64;
  }
  // Outlives the terminal or session of the program that started it.
  std::signal(SIGHUP, SIG_IGN);
  // Held by reference in the launch function below, which is used only while runHelper() runs.
  SystemTools& tools = Platform::current().systemTools();
  return runHelper(
      *request,
      [&tools](const QString& program, const QStringList& args) {
        return tools.startDetached(program, args);
      },
      [](const QString& line) {
        ConsoleLine::write(line);
      });
}

}  // namespace corvane::UpdateInstaller
