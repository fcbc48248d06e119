/*
 * Runs the installer on two folder trees in a temporary directory, an "old" install and a "new"
 * staged copy, and tells from the content of the program file which of them is in place
 * afterwards. The in-process tests pass lambdas for file operations, launching and printing, so
 * that a chosen step can fail and a launch is only recorded. The last two tests start the built
 * program with its helper arguments, using a cat child as the process it is given and a named pipe
 * through which the launched program reports. Wherever an install fails, the old program must be
 * unchanged.
 */
#include "QtPrinters.h"
#include "UpdateTestSupport.h"
#include "diagnostics/UpdateArchive.h"
#include "diagnostics/UpdateInstaller.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace corvane;

namespace {
// GoogleTest makes a new fixture object for each test, so a test may delete staged files or
// replace the install without affecting the next one. Within one test the trees are shared, and
// there the order of steps matters.
class UpdateInstallerTest : public ::testing::Test {
 protected:
  UpdateInstallerTest() {
    update_test::writeTree(dir("installed"), update_test::installFolderEntries("old"));
    update_test::writeTree(dir("tmp/CorvaneUpdate-abc123"), update_test::installFolderEntries("new"));
  }
  QString dir(const QString& relative) const { return QDir(temp_.path()).filePath(relative); }
  QString destination() const { return dir("installed/Corvane"); }
  QString staged() const { return dir("tmp/CorvaneUpdate-abc123/Corvane"); }
  // Hidden and system entries are listed too, so a backup or a half-made copy left beside the
  // install shows up even under a dot name. The tests expect the single name "Corvane".
  QStringList installedSiblings() const {
    return QDir(dir("installed"))
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  }
  QByteArray installedProgram() const { return update_test::readFile(destination() + "/corvane"); }

  // Members are initialised before the constructor body runs, so dir() already has a path to work
  // with there. The destructor deletes the whole tree.
  QTemporaryDir temp_;
};

// A program started by the helper reports through this pipe, so the test waits
// for the event instead of for time.
class Marker {
 public:
  explicit Marker(const QString& path) : path_(path) {
    ::mkfifo(QFile::encodeName(path).constData(), 0600);
    // Opening a pipe for reading with O_NONBLOCK returns at once even when no writer exists;
    // without the flag the constructor would wait here for a writer that has not been started yet.
    // Having the read end open early also means that the program's own open for writing does not
    // have to wait.
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
  }
  ~Marker() { ::close(fd_); }
  QByteArray read(int timeoutMs = 20000) {
    pollfd p{fd_, POLLIN, 0};
    // A timeout gives 0 and a failure gives -1, and both come back as an empty array. When a
    // writer closes without writing, poll also returns, read gives 0 bytes and the result is empty
    // again, so the comparison with "old" or "new" fails instead of hanging.
    if (::poll(&p, 1, timeoutMs) <= 0) return {};
    char buffer[64];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    return n > 0 ? QByteArray(buffer, int(n)).trimmed() : QByteArray();
  }

 private:
  QString path_;
  int fd_ = -1;
};
}  // namespace

TEST_F(UpdateInstallerTest, InstallSwapsTheNewFolderIn) {
  ASSERT_TRUE(UpdateInstaller::install(staged(), destination()).ok());
  EXPECT_EQ(installedProgram(), update_test::markerProgram("new"));
  EXPECT_TRUE(QFileInfo(destination() + "/corvane").isExecutable());
  // Reading goes through the link to the library's content, so this line alone could not tell a
  // link from a plain copy. The next line checks that it was recreated as a link.
  EXPECT_EQ(update_test::readFile(destination() + "/lib/libcorvane.so"), "library new");
  EXPECT_TRUE(QFileInfo(destination() + "/lib/libcorvane.so").isSymLink());
  // The old folder is renamed aside during the swap, so a single sibling shows that it was removed
  // once the new one was in place.
  EXPECT_EQ(installedSiblings(), QStringList({"Corvane"}));
  // The staged copy stays for the caller to remove.
  EXPECT_TRUE(QFileInfo::exists(staged() + "/corvane"));

  // A destination that does not exist yet is created.
  ASSERT_TRUE(UpdateInstaller::install(staged(), dir("fresh/opt/Corvane")).ok());
  EXPECT_EQ(update_test::readFile(dir("fresh/opt/Corvane/manifest.json")), update_test::manifest());
}

// The four cases run one after another on the same trees. That works only because a failed install
// changes neither the staged copy nor the installed one, which makes each case depend on the
// cleanup of the one before it.
TEST_F(UpdateInstallerTest, AFailedStepKeepsTheOldInstall) {
  struct Case {
    const char* name;
    // Calls are counted from 1, because the counters are incremented before the comparison. A 0
    // therefore never matches and leaves that operation working throughout.
    int failCopyAt;    // the n-th file copy fails (0: none)
    int failRenameAt;  // the n-th rename fails (0: none)
    QString message;
  };
  const Case cases[] = {
      {"first copy", 1, 0, "Could not copy the update into place"},
      {"later copy", 3, 0, "Could not copy the update into place"},
      {"moving the old copy aside", 0, 1, "Could not move the installed copy aside."},
      {"moving the new copy in", 0, 2, "Could not move the update into place."},
  };
  for (const Case& c : cases) {
    int copies = 0, renames = 0;
    UpdateInstaller::FileOps ops = UpdateInstaller::FileOps::real();
    auto realCopy = ops.copyFile;
    auto realRename = ops.rename;
    ops.copyFile = [&](const QString& from, const QString& to, qint64 maxBytes) {
      // On the chosen call the left side is false and the real copy is skipped. With failCopyAt 3,
      // two files are really copied and the third call reports failure, so there is a partial copy
      // to clear away.
      return ++copies != c.failCopyAt && realCopy(from, to, maxBytes);
    };
    ops.rename = [&](const QString& from, const QString& to) {
      // With failRenameAt 2 the first rename has already moved the old folder aside when the
      // second one fails. The checks below then pass only if the old folder has been put back
      // under its own name.
      return ++renames != c.failRenameAt && realRename(from, to);
    };
    const auto result = UpdateInstaller::install(staged(), destination(), ops);
    EXPECT_TRUE(result.error.startsWith(c.message)) << c.name << ": " << result.error.toStdString();
    EXPECT_EQ(installedProgram(), update_test::markerProgram("old")) << c.name;
    EXPECT_EQ(update_test::readFile(destination() + "/lib/libcorvane.so"), "library old") << c.name;
    EXPECT_EQ(installedSiblings(), QStringList({"Corvane"})) << c.name;
  }
  // A staged copy that grew past what a release may hold is refused, the old install kept.
  {
    QFile huge(staged() + "/huge");
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // One byte over the limit is the smallest size that must be refused.
    ASSERT_TRUE(huge.resize(UpdateArchive::Limits::kDefaultMaxUnpackedBytes + 1));  // a hole: no disk used
  }
  EXPECT_TRUE(UpdateInstaller::install(staged(), destination()).error.contains("larger than an update can hold"));
  EXPECT_EQ(installedProgram(), update_test::markerProgram("old"));
  EXPECT_EQ(installedSiblings(), QStringList({"Corvane"}));
  // The oversized file has to go before the staged folder is used again, otherwise its size would
  // decide the later result.
  QFile::remove(staged() + "/huge");
  // The copy itself stops at its limit, whatever the file said its size was.
  const QString copied = dir("copied");
  // The program is longer than 3 bytes, so the copy reports failure, and the partial target must
  // be gone afterwards. The same call with 1 << 20, which is 1,048,576 bytes, has room for the
  // whole file and succeeds.
  EXPECT_FALSE(UpdateInstaller::FileOps::real().copyFile(staged() + "/corvane", copied, 3));
  EXPECT_FALSE(QFileInfo::exists(copied));
  EXPECT_TRUE(UpdateInstaller::FileOps::real().copyFile(staged() + "/corvane", copied, 1 << 20));
  EXPECT_EQ(update_test::readFile(copied), update_test::readFile(staged() + "/corvane"));
  // A staged copy whose shape is wrong is never copied.
  QFile::remove(staged() + "/manifest.json");
  // This case comes last because removing the manifest makes the staged folder unusable for any
  // further install in this test.
  EXPECT_EQ(UpdateInstaller::install(staged(), destination()).error,
            "Update bundle identifier mismatch (missing).");
  EXPECT_EQ(installedProgram(), update_test::markerProgram("old"));
}

// The failing run has to come first: it keeps the staged folder, while the successful run deletes
// it and leaves nothing to install again.
TEST_F(UpdateInstallerTest, HelperStartsTheNewProgramOrTheOldOne) {
  std::vector<QString> launched;
  // Records the path instead of starting anything, and returns true as a successful start would.
  // The empty argument list is part of what is checked.
  auto launch = [&](const QString& program, const QStringList& arguments) {
    EXPECT_TRUE(arguments.isEmpty());
    launched.push_back(program);
    return true;
  };
  QStringList console;
  auto print = [&](const QString& line) { console << line; };
  // The last path lies outside the destination on purpose. The recorded launch then shows whether
  // the helper fell back to the earlier program or started the newly installed one.
  const UpdateInstaller::Request request{999999999, staged(), destination(), dir("previous/corvane")};

  UpdateInstaller::FileOps failing = UpdateInstaller::FileOps::real();
  failing.copyFile = [](const QString&, const QString&, qint64) { return false; };
  // The result doubles as the helper's exit code: 1 when nothing was installed, even though the
  // earlier program was started again, and 0 after an install.
  EXPECT_EQ(UpdateInstaller::runHelper(request, launch, print, 0, failing), 1);
  EXPECT_EQ(launched, std::vector<QString>({dir("previous/corvane")}));
  EXPECT_TRUE(QFileInfo::exists(staged())) << "staging is kept after a failure";
  EXPECT_EQ(installedProgram(), update_test::markerProgram("old"));
  ASSERT_EQ(console.size(), 1);
  EXPECT_TRUE(console[0].startsWith("[Corvane] Update not installed: Could not copy the update into place"));

  launched.clear();
  EXPECT_EQ(UpdateInstaller::runHelper(request, launch, print, 0), 0);
  EXPECT_EQ(launched, std::vector<QString>({destination() + "/corvane"}));
  // The staged path ends in /Corvane, but its parent, the CorvaneUpdate- folder, is removed with
  // it. The folder above that must survive.
  EXPECT_FALSE(QFileInfo::exists(dir("tmp/CorvaneUpdate-abc123")));
  EXPECT_TRUE(QFileInfo::exists(dir("tmp")));
  EXPECT_EQ(installedProgram(), update_test::markerProgram("new"));

  // A staged folder outside a staging folder is installed but its parent is left alone.
  update_test::writeTree(dir("elsewhere"), update_test::installFolderEntries("new"));
  EXPECT_EQ(UpdateInstaller::runHelper({999999999, dir("elsewhere/Corvane"), destination(), "/x"}, launch,
                                       print, 0),
            0);
  EXPECT_TRUE(QFileInfo::exists(dir("elsewhere/Corvane")));
}

// Whether a folder is writable is answered by a callback, so no permissions are changed on disk
// and the results do not depend on the user who runs the tests.
TEST_F(UpdateInstallerTest, SelfReplacementNeedsWritableFolders) {
  const QString install = dir("installed/Corvane");
  struct Case {
    const char* name;
    QString destination;
    QStringList readOnly;
    QString messageStart;  // empty: allowed
  };
  // The last two destinations do not exist yet, so the answer has to come from a folder further
  // up. In the final case the callback would call installed/new writable; only a question about
  // installed itself can lead to the refusal.
  const Case cases[] = {
      {"user install", install, {}, {}},
      {"package manager", install, {install}, "Corvane was installed by the system's package manager"},
      {"parent read-only",
       install,
       {dir("installed")},
       QString("Corvane cannot replace itself because the folder that holds it (%1)").arg(dir("installed"))},
      {"new folder under a writable one", dir("installed/new/deeper/Corvane"), {}, {}},
      {"new folder under a read-only one",
       dir("installed/new/Corvane"),
       {dir("installed")},
       "Corvane cannot replace itself"},
  };
  for (const Case& c : cases) {
    // The first argument is the folder the program runs from. Only the package manager case runs
    // from the install itself; the others run from an unrelated build folder, so their result
    // depends on the destination.
    const auto refusal = UpdateInstaller::selfReplacementRefusal(
        c.name == QLatin1String("package manager") ? install : dir("build"), c.destination,
        [&](const QString& path) { return !c.readOnly.contains(path); });
    if (c.messageStart.isEmpty()) {
      EXPECT_EQ(refusal, std::nullopt) << c.name;
    } else {
      ASSERT_TRUE(refusal) << c.name;
      EXPECT_TRUE(refusal->startsWith(c.messageStart)) << c.name << ": " << refusal->toStdString();
    }
  }
  // /usr/bin style: the running folder itself is not writable.
  const auto packaged = UpdateInstaller::selfReplacementRefusal(
      "/usr/bin", dir("default/Corvane"), [](const QString& path) { return !path.startsWith("/usr"); });
  // The callback accepts the destination here, so the refusal is due to the running folder alone.
  ASSERT_TRUE(packaged);
  EXPECT_TRUE(packaged->contains("Update it with the package manager instead."));
}

TEST_F(UpdateInstallerTest, DestinationAndHelperArguments) {
  // A folder that holds an install is returned in canonical form, which matters when the temporary
  // path itself contains a link. The next line passes a folder without an install and gets the
  // fallback.
  EXPECT_EQ(UpdateInstaller::destinationFor(destination(), "/fallback"),
            QFileInfo(destination()).canonicalFilePath());
  EXPECT_EQ(UpdateInstaller::destinationFor(dir("tmp"), "/fallback"), "/fallback");
  EXPECT_TRUE(UpdateInstaller::defaultInstallFolder().endsWith("/.local/opt/Corvane"));

  const UpdateInstaller::Request request{4242, "/tmp/CorvaneUpdate-x/Corvane", "/home/u/opt/Corvane",
                                         "/home/u/opt/Corvane/corvane"};
  EXPECT_EQ(UpdateInstaller::parseHelperArguments(UpdateInstaller::helperArguments(request)), request);
  // Each list breaks one rule: four items instead of five, a process id that is no number, a
  // negative id, a relative path, and a different first word.
  const QStringList bad[] = {
      {"--install-update", "12", "/a", "/b"},       {"--install-update", "x", "/a", "/b", "/c"},
      {"--install-update", "-5", "/a", "/b", "/c"}, {"--install-update", "12", "relative", "/b", "/c"},
      {"--other", "12", "/a", "/b", "/c"},
  };
  for (const QStringList& arguments : bad) {
    EXPECT_EQ(UpdateInstaller::parseHelperArguments(arguments), std::nullopt)
        << arguments.join(' ').toStdString();
  }
}

// With its input left open, cat never ends by itself, so with a deadline of 0 only a kill can end
// it. Qt reports death by a signal as CrashExit, which tells it apart from a normal exit.
TEST_F(UpdateInstallerTest, WaitingForTheOldProcessKillsItAfterTheDeadline) {
  QProcess child;
  child.start("/bin/cat", {});
  ASSERT_TRUE(child.waitForStarted());
  UpdateInstaller::waitForExit(child.processId(), 0);
  ASSERT_TRUE(child.waitForFinished(5000));
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
}

// The real program in its helper mode, against temporary folders, with a short-lived
// child standing in for the running application.
class UpdateHelperProcessTest : public UpdateInstallerTest {
 protected:
  // Both processes have to overlap: the helper is given the id of a child that is still alive, and
  // the child ends only after the helper has started. The output is handed back so that a failed
  // check can show what the helper printed.
  int runHelper(QString* output) {
    QProcess old;
    old.start("/bin/cat", {});
    EXPECT_TRUE(old.waitForStarted());
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath("../corvane");
    EXPECT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    QProcess helper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The launched program inherits the helper's environment, and that is how the path of the pipe
    // reaches it.
    env.insert("CORVANE_TEST_MARKER", dir("marker"));
    helper.setProcessEnvironment(env);
    helper.setProcessChannelMode(QProcess::MergedChannels);
    helper.start(program, {"--install-update", QString::number(old.processId()), staged(), destination(),
                           destination() + "/corvane"});
    EXPECT_TRUE(helper.waitForStarted());
    // The application quits only after its helper runs.
    old.closeWriteChannel();
    // Waiting also collects the child's exit status. Until its parent does that, an ended process
    // keeps its id, and the helper could still see it as present.
    EXPECT_TRUE(old.waitForFinished(5000));
    EXPECT_TRUE(helper.waitForFinished(20000));
    *output = QString::fromUtf8(helper.readAll());
    return helper.exitCode();
  }
};

TEST_F(UpdateHelperProcessTest, InstallsAndStartsTheNewProgram) {
  // The pipe must exist with its read end open before the helper starts a program that reports to
  // it.
  Marker marker(dir("marker"));
  QString output;
  EXPECT_EQ(runHelper(&output), 0) << output.toStdString();
  EXPECT_EQ(marker.read(), "new");
  EXPECT_EQ(installedProgram(), update_test::markerProgram("new"));
  EXPECT_FALSE(QFileInfo::exists(dir("tmp/CorvaneUpdate-abc123")));
  EXPECT_EQ(installedSiblings(), QStringList({"Corvane"}));
}

TEST_F(UpdateHelperProcessTest, AFailedCopyKeepsTheOldInstallAndRestartsIt) {
  // Something no copy can reproduce, found only once the copy is under way.
  ::mkfifo(QFile::encodeName(staged() + "/lib/zz-pipe").constData(), 0600);
  Marker marker(dir("marker"));
  QString output;
  EXPECT_EQ(runHelper(&output), 1) << output.toStdString();
  EXPECT_TRUE(output.contains("Update not installed")) << output.toStdString();
  // The old and the new program would be started from the same path, so only the reported word
  // proves that the old one is running again.
  EXPECT_EQ(marker.read(), "old");
  EXPECT_EQ(installedProgram(), update_test::markerProgram("old"));
  EXPECT_TRUE(QFileInfo::exists(staged() + "/corvane"));
  EXPECT_EQ(installedSiblings(), QStringList({"Corvane"}));
}
