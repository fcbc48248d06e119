/*
 * Checks how a crash report is written as the process dies and how the next launch parses, reports
 * and deletes it. The parser tests call static functions on fixed text. The fixture tests put
 * files at the pending path by hand and record what the reporter dispatches. The death tests join
 * both halves: a forked child installs the handlers and really crashes, then the parent reads the
 * files it left and runs the pending check on them. Files in the temporary folder are the only
 * evidence that passes from child to parent.
 */
#include "diagnostics/CrashReporter.h"
#include "platform/InputSafetyHooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "QtPrinters.h"
#include "support/FullDiskFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>

using namespace corvane;

namespace {
struct Recorded {
  QString title, message, logText;
  QJsonObject details;
  // Starts as true so that a record which never had the check filled in fails the "removed first"
  // expectation.
  bool fileExistedAtDispatch = true;
};

// Gives each test its own temporary folder and a list of dispatched reports. The reporter's
// callback captures this fixture, so a reporter must not outlive it; the tests keep theirs as
// locals.
class CrashReporterTest : public ::testing::Test {
 protected:
  // The Corvane subfolder is not made here. Constructing the reporter creates it, so
  // makeReporter() has to come before writeFile().
  QString path() const { return dir_.filePath("Corvane/pending_crash_report.log"); }
  CrashReporter makeReporter() {
    return CrashReporter(path(),
                         [this](const QString& t, const QString& m, const QJsonObject& d, const QString& l) {
                           // The existence check runs inside the callback, which is the only
                           // moment that shows whether the file was deleted before or after
                           // dispatch. Log text and details change places to match the field order
                           // of Recorded.
                           calls_.push_back({t, m, l, d, QFile::exists(path())});
                         });
  }
  // A failed ASSERT leaves only this helper, not the calling test, so the test would go on with no
  // file written.
  void writeFile(const QByteArray& bytes) {
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QTemporaryDir dir_;
  std::vector<Recorded> calls_;
};
}  // namespace

TEST(CrashReportParserTest, Table) {
  struct Case {
    const char* text;
    const char* title;
    const char* message;
    const char* type;
    const char* name;
    // Kept apart from an empty string because a missing key and an empty value both read back as
    // "" through toString().
    const char* reason;  // nullptr: no "reason" key
    const char* logText;
  };
  // The rows pin the fallbacks. With a name the title is "Crash: " plus that name; without one it
  // is "App Crash: " plus the type, which itself falls back to "Unknown Crash". Text after the
  // stack marker becomes the log without its final line feed, but a report with no marker is
  // passed on whole, so "hello\nworld\n" keeps its last line feed.
  const Case cases[] = {
      {"TYPE: Signal\nSIGNAL: EXC_BAD_ACCESS (SIGSEGV - Segmentation Fault)\n--- STACK TRACE ---\n0 corvane "
       "0x1\n1 "
       "libc 0x2\n",
       "Crash: EXC_BAD_ACCESS (SIGSEGV - Segmentation Fault)",
       "Process terminated abnormally in previous run", "Signal",
       "EXC_BAD_ACCESS (SIGSEGV - Segmentation Fault)", nullptr, "0 corvane 0x1\n1 libc 0x2"},
      {"TYPE: Exception\nNAME: std::runtime_error\nREASON: disk full\nTIMESTAMP: 2026-03-01T13:05:09Z\n--- "
       "STACK TRACE "
       "---\nframe a\nframe b",
       "Crash: std::runtime_error", "disk full", "Exception", "std::runtime_error", "disk full",
       "frame a\nframe b"},
      {"TYPE: Exception", "App Crash: Exception", "Process terminated abnormally in previous run",
       "Exception", "", nullptr, "TYPE: Exception"},
      {"hello\nworld\n", "App Crash: Unknown Crash", "Process terminated abnormally in previous run",
       "Unknown Crash", "", nullptr, "hello\nworld\n"},
      // Labels after the stack marker are stack lines.
      {"TYPE: Signal\n--- STACK TRACE ---\nNAME: not a name\nREASON: not a reason", "App Crash: Signal",
       "Process terminated abnormally in previous run", "Signal", "", nullptr,
       "NAME: not a name\nREASON: not a reason"},
      // Blanks and tabs around a value go; every copy of the label goes.
      {"REASON:   \tbare reason  \nNAME: A NAME: B", "Crash: A  B", "bare reason", "Unknown Crash", "A  B",
       "bare reason", "REASON:   \tbare reason  \nNAME: A NAME: B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const CrashReportSummary s = CrashReporter::parseCrashReport(QString::fromUtf8(c.text));
    EXPECT_EQ(s.title, c.title);
    EXPECT_EQ(s.message, c.message);
    EXPECT_EQ(s.details.value("crashType").toString(), c.type);
    EXPECT_EQ(s.details.value("crashName").toString(), c.name);
    EXPECT_EQ(s.details.value("isCrash"), QJsonValue(true));
    // Compares presence, not value: a report without a reason must leave the key out instead of
    // storing an empty text.
    EXPECT_EQ(s.details.contains("reason"), c.reason != nullptr);
    if (c.reason) {
      EXPECT_EQ(s.details.value("reason").toString(), c.reason);
    }
    EXPECT_EQ(s.logText, c.logText);
  }
}

TEST(CrashReportParserTest, SignalNames) {
  EXPECT_EQ(CrashReporter::signalName(SIGSEGV), "EXC_BAD_ACCESS (SIGSEGV - Segmentation Fault)");
  EXPECT_EQ(CrashReporter::signalName(SIGABRT), "SIGABRT (Abort / Assertion Failure)");
  EXPECT_EQ(CrashReporter::signalName(SIGBUS), "SIGBUS (Bus Error / Invalid Address Alignment)");
  EXPECT_EQ(CrashReporter::signalName(SIGILL), "SIGILL (Illegal Instruction)");
  EXPECT_EQ(CrashReporter::signalName(SIGFPE), "SIGFPE (Floating Point Exception)");
  EXPECT_EQ(CrashReporter::signalName(SIGINT), "SIGINT (Interrupt)");
  EXPECT_EQ(CrashReporter::signalName(SIGTERM), "SIGTERM (Termination Request)");
  // A number without a descriptive text of its own falls back to "Signal " and the number.
  EXPECT_EQ(CrashReporter::signalName(13), "Signal 13");
}

// An absent reason is written out as "No reason provided", so the REASON line is there in either
// case. Frames are joined by line feeds with none after the last.
TEST(CrashReportParserTest, ExceptionReportText) {
  EXPECT_EQ(
      CrashReporter::exceptionReportText("std::logic_error", std::nullopt, "2026-03-01T13:05:09Z",
                                         {"a", "b"}),
      "TYPE: Exception\nNAME: std::logic_error\nREASON: No reason provided\nTIMESTAMP: 2026-03-01T13:05:09Z\n"
      "--- STACK TRACE ---\na\nb");
}

// One reporter goes through the cases in order: no file, blank file, undecodable file, good file.
// The unusable files must be deleted as well, or they would be looked at again on every launch.
TEST_F(CrashReporterTest, NextLaunchHandling) {
  CrashReporter reporter = makeReporter();
  EXPECT_TRUE(QDir(dir_.filePath("Corvane")).exists());

  EXPECT_FALSE(reporter.checkAndReportPendingCrash());  // no file

  writeFile(" \n\t\n");
  EXPECT_FALSE(reporter.checkAndReportPendingCrash());
  EXPECT_FALSE(QFile::exists(path()));

  // The bytes 0xFF and 0xFE cannot occur in valid UTF-8, so the text does not decode and nothing
  // is dispatched.
  writeFile("TYPE: Signal\nSIGNAL: \xff\xfe\n");
  EXPECT_FALSE(reporter.checkAndReportPendingCrash());
  EXPECT_FALSE(QFile::exists(path()));
  EXPECT_TRUE(calls_.empty());

  writeFile("TYPE: Signal\nSIGNAL: SIGABRT (Abort / Assertion Failure)\n--- STACK TRACE ---\nframe\n");
  EXPECT_TRUE(reporter.checkAndReportPendingCrash());
  // Stops the test here if nothing was recorded, since the lines below index calls_[0].
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_FALSE(calls_[0].fileExistedAtDispatch);  // removed before it is reported
  EXPECT_EQ(calls_[0].title, "Crash: SIGABRT (Abort / Assertion Failure)");
  EXPECT_EQ(calls_[0].logText, "frame");
  EXPECT_FALSE(reporter.checkAndReportPendingCrash());  // reported once only
  EXPECT_EQ(calls_.size(), 1u);
}

// Saving a new report must not destroy the old one when the disk runs out: truncating the file
// first and then failing to write would lose both.
TEST(CrashReporterFullDiskTest, AnExceptionReportThatDoesNotFitKeepsTheEarlierReport) {
  test::FullDiskFolder disk;
  const QString path = disk.filePath("pending_crash_report.log");
  {
    // The inner scope closes the file, which flushes Qt's write buffer, before the disk is filled.
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("TYPE: Signal\nNAME: SIGSEGV\n");
  }
  disk.fill();
  CrashReporter reporter(path, [](const QString&, const QString&, const QJsonObject&, const QString&) {});
  // A reason of 12000 characters makes the report far larger than the short one already stored, so
  // it cannot simply reuse that file's space.
  reporter.handleUncaughtException("std::runtime_error", QString(12000, 'r'), {});
  QFile earlier(path);
  ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
  EXPECT_EQ(earlier.readAll(), "TYPE: Signal\nNAME: SIGSEGV\n");
}

// Three kinds of bad entry take turns at the same path. Each check must also remove its entry,
// because mkfifo and QFile::link fail when the name is taken.
TEST_F(CrashReporterTest, APlantedReportThatIsHugeOrNotAFileIsDroppedUnread) {
  CrashReporter reporter = makeReporter();
  const QByteArray report = "TYPE: Signal\nSIGNAL: SIGSEGV\n--- STACK TRACE ---\n";
  // The filler alone is kMaxReportBytes long, so together with the header the file is over the
  // limit by the header's length.
  writeFile(report + QByteArray(CrashReporter::kMaxReportBytes, 'f'));
  EXPECT_FALSE(reporter.checkAndReportPendingCrash());
  EXPECT_FALSE(QFile::exists(path()));

  // A named pipe with no writer would block a plain read forever.
  ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
  EXPECT_FALSE(reporter.checkAndReportPendingCrash());
  EXPECT_FALSE(QFile::exists(path()));

  // A link put in its place is not followed.
  const QString elsewhere = dir_.filePath("elsewhere.log");
  {
    QFile file(elsewhere);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(report);
  }
  ASSERT_TRUE(QFile::link(elsewhere, path()));
  EXPECT_FALSE(reporter.checkAndReportPendingCrash());
  // Asks about the link itself. QFile::exists() follows links and would describe the target
  // instead.
  EXPECT_FALSE(QFileInfo(path()).isSymLink());
  EXPECT_TRUE(QFile::exists(elsewhere));
  EXPECT_TRUE(calls_.empty());

  // The same header with a small filler is accepted, which shows that the first file was dropped
  // for its size and not for its content.
  writeFile(report + QByteArray(1000, 'f'));
  EXPECT_TRUE(reporter.checkAndReportPendingCrash());
}

// --- death tests: the child process crashes for real ---

namespace {
// Filled in SetUp(), before the crash, because a signal handler must not allocate memory or build
// a QString.
char gTapMarkerPath[1024];

// The fake engine's tap switch-off, called from the signal handler: raw calls only.
void fakeTapDisabler(void*) {
  const int fd = ::open(gTapMarkerPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The count of 12 is the length of "tap-disabled" without its terminating null, and the test
  // compares exactly these bytes.
  if (fd >= 0) {
    (void)!::write(fd, "tap-disabled", 12);
    ::close(fd);
  }
}

// Runs only inside the death test statements, so the limit is lowered in the child and the test
// process keeps its own.
void noCoreDumps() {
  rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
}

// Both the pointer and the int it points to are volatile, so the compiler can neither assume the
// null value nor drop the store; the fault happens at run time.
[[gnu::noinline]] void writeThroughNull() {
  volatile int* volatile pointer = nullptr;
  *pointer = 42;
}

// Read again on each call, so the compiler cannot prove that the recursion never ends and optimise
// on that basis.
volatile bool gKeepRecursing = true;
[[gnu::noinline]] int recurseForever(int depth) {
  // Each frame takes at least 512 bytes, so a stack of 8 MiB, for example, is gone before 16384
  // calls.
  volatile char pad[512];
  pad[0] = char(depth);
  if (!gKeepRecursing) return 0;
  // Adding pad[0] after the call returns keeps this from being a tail call, which could be turned
  // into a loop that uses no stack.
  return recurseForever(depth + 1) + pad[0];
}

[[gnu::noinline]] void throwRuntimeError() {
  throw std::runtime_error("the disk is on fire");
}
// Nothing catches what leaves a noexcept function: the runtime calls terminate.
[[gnu::noinline]] void throwUncaught() noexcept {
  throwRuntimeError();
}

char gRestoreMarkerPath[1024];
// Leaves an empty file; that it exists is the whole signal.
void fakeRestore(void*) {
  const int fd = ::open(gRestoreMarkerPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) ::close(fd);
}
}  // namespace

// Adds the marker paths and a reader for the files a dead child leaves behind.
class CrashReporterDeathTest : public CrashReporterTest {
 protected:
  void SetUp() override {
    // The "fast" style forks the running test, so the child shares the parent's temporary path.
    // The "threadsafe" style starts the program again, and the child would then write into a
    // different random folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    const QByteArray marker = QFile::encodeName(dir_.filePath("tap.marker"));
    std::snprintf(gTapMarkerPath, sizeof gTapMarkerPath, "%s", marker.constData());
    const QByteArray restore = QFile::encodeName(dir_.filePath("restore.marker"));
    std::snprintf(gRestoreMarkerPath, sizeof gRestoreMarkerPath, "%s", restore.constData());
  }
  // A missing file reads as empty, so the comparisons in the tests fail instead of needing a
  // separate check.
  QByteArray readFile(const QString& p) {
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(CrashReporterDeathTest, SegmentationFaultLeavesSignalReportAndDisablesTap) {
  CrashReporter reporter = makeReporter();
  // Handlers are installed inside the statement, hence only in the child. KilledBySignal demands
  // that the process still dies of the signal after the handler has run, not through a normal
  // exit. The empty pattern accepts whatever the child prints.
  EXPECT_EXIT(
      {
        noCoreDumps();
        reporter.install();
        InputSafetyHooks::setTapDisabler(fakeTapDisabler, nullptr);
        writeThroughNull();
      },
      ::testing::KilledBySignal(SIGSEGV), "");
  EXPECT_EQ(readFile(dir_.filePath("tap.marker")), "tap-disabled");
  const QList<QByteArray> lines = readFile(path()).split('\n');
  // Three header lines, at least one frame and the piece after the last line feed make five.
  ASSERT_GE(lines.size(), 5);
  EXPECT_EQ(lines[0], "TYPE: Signal");
  EXPECT_EQ(lines[1], "SIGNAL: EXC_BAD_ACCESS (SIGSEGV - Segmentation Fault)");
  EXPECT_EQ(lines[2], "--- STACK TRACE ---");
  EXPECT_FALSE(lines[3].isEmpty());

  // The parent's reporter plays the next launch and must be able to parse what the signal handler
  // wrote.
  EXPECT_TRUE(reporter.checkAndReportPendingCrash());
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].title, "Crash: EXC_BAD_ACCESS (SIGSEGV - Segmentation Fault)");
  EXPECT_EQ(calls_[0].message, "Process terminated abnormally in previous run");
  EXPECT_EQ(calls_[0].details.value("crashType").toString(), "Signal");
  EXPECT_FALSE(calls_[0].details.contains("reason"));
  EXPECT_FALSE(calls_[0].logText.isEmpty());
  EXPECT_FALSE(calls_[0].logText.contains("TYPE:"));
}

// Once the stack is used up, a handler running on it would fault again and write nothing. A report
// can appear only if the handler has a stack of its own.
TEST_F(CrashReporterDeathTest, StackOverflowIsCapturedOnTheAlternateStack) {
  CrashReporter reporter = makeReporter();
  EXPECT_EXIT(
      {
        noCoreDumps();
        reporter.install();
        recurseForever(0);
      },
      ::testing::KilledBySignal(SIGSEGV), "");
  EXPECT_TRUE(
      readFile(path()).startsWith("TYPE: Signal\nSIGNAL: EXC_BAD_ACCESS (SIGSEGV - Segmentation Fault)\n"));
}

// Two handlers run in a row here: terminate writes the exception report, then abort raises SIGABRT
// and enters the signal handler. That second handler must leave the file alone, or "TYPE: Signal"
// would replace the exception's name and reason.
TEST_F(CrashReporterDeathTest, UncaughtExceptionKeepsItsReportThroughTheAbort) {
  CrashReporter reporter = makeReporter();
  EXPECT_EXIT(
      {
        noCoreDumps();
        reporter.install();
        InputSafetyHooks::setTapDisabler(fakeTapDisabler, nullptr);
        InputSafetyHooks::setNativeInputRestorer(fakeRestore, nullptr);
        throwUncaught();
      },
      ::testing::KilledBySignal(SIGABRT), "");
  // Only the start is compared, because the timestamp and the frames differ from run to run.
  const QString text = QString::fromUtf8(readFile(path()));
  EXPECT_TRUE(
      text.startsWith("TYPE: Exception\nNAME: std::runtime_error\nREASON: the disk is on fire\nTIMESTAMP: "))
      << text.toStdString();
  EXPECT_TRUE(text.contains("\n--- STACK TRACE ---\n"));
  EXPECT_TRUE(QFile::exists(dir_.filePath("restore.marker")));
  // The abort's signal handler still switched the tap off.
  EXPECT_EQ(readFile(dir_.filePath("tap.marker")), "tap-disabled");

  EXPECT_TRUE(reporter.checkAndReportPendingCrash());
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].title, "Crash: std::runtime_error");
  EXPECT_EQ(calls_[0].message, "the disk is on fire");
  EXPECT_EQ(calls_[0].details.value("reason").toString(), "the disk is on fire");
}
