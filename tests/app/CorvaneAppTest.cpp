#include "app/CorvaneApp.h"
#include "app/DeveloperModeSupport.h"
#include "app/SingleInstance.h"
#include "launcher/SingleInstanceLock.h"
#include "app/SnapshotExporter.h"
#include "launcher/Launcher.h"
#include "support/PrivateSessionBus.h"
#include "support/XSession.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDialog>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QDir>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace corvane {
namespace {

TEST(CorvaneAppTest, OpenRequestTakesUrlsAsGivenAndResolvesFiles) {
  const QList<QUrl> urls = Launcher::openRequest(
      {"corvane", "corvane://plugin?id=A", "plugins/x.corvplugin", "/abs/y.json", "--flag", "file:///z.json"},
      "/home/me");
  EXPECT_EQ(urls,
            (QList<QUrl>{QUrl("corvane://plugin?id=A"), QUrl::fromLocalFile("/home/me/plugins/x.corvplugin"),
                         QUrl::fromLocalFile("/abs/y.json"), QUrl("file:///z.json")}));
}

TEST(CorvaneAppTest, DisplayDetection) {
  EXPECT_FALSE(Launcher::hasDisplay({"HOME=/home/me", "DISPLAY="}));
  EXPECT_TRUE(Launcher::hasDisplay({"DISPLAY=:0"}));
  EXPECT_TRUE(Launcher::hasDisplay({"WAYLAND_DISPLAY=wayland-0"}));
  EXPECT_TRUE(Launcher::hasDisplay({"QT_QPA_PLATFORM=offscreen"}));
}

TEST(CorvaneAppTest, WaylandSessionsWithXwaylandTakeTheX11Plugin) {
  const QString x11 = QStringLiteral("xcb;wayland");
  const struct {
    QStringList environment;
    QStringList arguments;
    QString plugin;
  } cases[] = {
      {{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"}, {"corvane"}, x11},
      // A session type left unset is told by the Wayland socket.
      {{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:1"}, {"corvane"}, x11},
      // A desktop-wide preference for Wayland is not one for Corvane's overlays.
      {{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0", "QT_QPA_PLATFORM=wayland;xcb"}, {"corvane"}, x11},
      // No Xwayland, or an X11 session: Qt's own choice.
      {{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-0"}, {"corvane"}, {}},
      {{"XDG_SESSION_TYPE=x11", "DISPLAY=:0"}, {"corvane"}, {}},
      {{"XDG_SESSION_TYPE=x11", "WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"}, {"corvane"}, {}},
      // What the user named is kept.
      {{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0", "QT_QPA_PLATFORM=offscreen"}, {"corvane"}, {}},
      {{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"}, {"corvane", "-platform", "wayland"}, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Launcher::platformPlugin(c.environment, c.arguments), c.plugin) << c.environment.join(' ').toStdString();
}

TEST(CorvaneAppTest, DeletingTheWindowsDeletesEachOnceWithWindowsInsideThem) {
  QPointer<QWidget> window = new QWidget;
  QPointer<QDialog> sheet = new QDialog(window);  // a window of its own, deleted with its parent
  QPointer<QWidget> other = new QWidget;
  window->show();
  sheet->show();
  // Listed the way QApplication lists its windows: the one inside another too.
  CorvaneApp::deleteWindows({sheet.data(), window.data(), other.data()});
  EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(sheet.isNull());
  EXPECT_TRUE(other.isNull());
}

// Every capture of the screenshot mode is in `out` (and the website copies in `website`).
void expectEveryScreenshot(const QString& out, const QString& website) {
  QStringList expected{SnapshotExporter::kMenuBarFile, SnapshotExporter::kDropShelfFile};
  for (const auto& row : SnapshotExporter::kTabCaptures) expected << row.file;
  for (const auto& row : SnapshotExporter::kKeyScreenshots) expected << row.readmeCopy;
  for (const QString& name : expected) {
    const QImage image(QDir(out).filePath(name));
    EXPECT_FALSE(image.isNull()) << name.toStdString();
    EXPECT_GT(image.width(), 200) << name.toStdString();
  }
  for (const auto& row : SnapshotExporter::kKeyScreenshots)
    EXPECT_TRUE(QFileInfo::exists(website + row.websiteCopy)) << row.websiteCopy;
}

// Every file and folder under `root`, relative to it.
QStringList entriesUnder(const QString& root) {
  QStringList found;
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) found << QDir(root).relativeFilePath(it.next());
  found.sort();
  return found;
}

// Runs the event loop until `done` or the deadline.
template <typename Done>
bool spinUntil(Done done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// The command-line answers: status, the stream each goes to, and what it starts with.
struct CommandLineCase {
  QStringList arguments;
  int exitCode;
  const char* out;
  const char* err;
};
const CommandLineCase kCommandLineCases[] = {
    {{"--help"}, 0, "Usage: ", ""},
    {{"-h", "corvane://plugin?id=a"}, 0, "Usage: ", ""},
    {{"--version"}, 0, "Corvane ", ""},
    {{"--bogus"}, 2, "", "Unknown option 'bogus'."},
    {{"--export-screenshots"}, 2, "", "Missing value after '--export-screenshots'."},
};

void expectAnswer(QProcess& program, const CommandLineCase& c, const QString& out, const QString& err) {
  const std::string label = c.arguments.join(' ').toStdString();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << label;
  EXPECT_EQ(program.exitCode(), c.exitCode) << label << "\n" << err.toStdString();
  if (*c.out) EXPECT_TRUE(out.startsWith(c.out)) << label << "\n" << out.toStdString();
  else EXPECT_TRUE(out.isEmpty()) << label << "\n" << out.toStdString();
  if (*c.err) {
    EXPECT_TRUE(err.startsWith(c.err)) << label << "\n" << err.toStdString();
    EXPECT_TRUE(err.contains("Usage: ")) << label << "\n" << err.toStdString();
  } else {
    EXPECT_TRUE(err.isEmpty()) << label << "\n" << err.toStdString();
  }
}

// The real program, in a private home so that nothing of the user's is read or written.
class CorvaneProgramTest : public ::testing::Test {
 protected:
  QProcessEnvironment environment(bool withDisplay) const {
    QProcessEnvironment env;
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_RUNTIME_DIR", home.path());
    env.insert("PATH", qEnvironmentVariable("PATH"));
    // A session's UTF-8 locale: in plain C, Qt 6.8 says on standard error that it switched.
    env.insert("LANG", "C.UTF-8");
    env.insert("QT_LOGGING_RULES", "qt.qpa.*=false");
    if (withDisplay) env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
  }
  QTemporaryDir home;
};

TEST_F(CorvaneProgramTest, HelpVersionAndUnknownOptionsWithAndWithoutADisplayTouchNothing) {
  for (const bool withDisplay : {false, true}) {
    for (const CommandLineCase& c : kCommandLineCases) {
      QProcess program;
      program.setProcessEnvironment(environment(withDisplay));
      program.start(CORVANE_BINARY, c.arguments);
      ASSERT_TRUE(program.waitForFinished(10000)) << c.arguments.join(' ').toStdString();
      expectAnswer(program, c, QString::fromUtf8(program.readAllStandardOutput()),
                   QString::fromUtf8(program.readAllStandardError()));
    }
  }
  // No settings, no lock, no socket, no cache: nothing at all.
  EXPECT_EQ(entriesUnder(home.path()), QStringList()) << entriesUnder(home.path()).join(' ').toStdString();
}

// The running Corvane, played by the test: its lock and its listener in the private runtime folder.
class CorvaneSecondStartTest : public CorvaneProgramTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(lock.tryAcquire(), SingleInstanceLock::State::acquired);
    QObject::connect(&running, &SingleInstance::requestReceived,
                     [this](const QStringList& urls) { received << urls; });
  }
  // Starts the program and runs the event loop (the running one answers) until it ends.
  bool runToEnd(QProcess& program, const QStringList& arguments, bool withDisplay, int timeoutMs = 15000) {
    program.setProcessEnvironment(environment(withDisplay));
    program.start(CORVANE_BINARY, arguments);
    const bool ended = spinUntil([&] { return program.state() == QProcess::NotRunning; }, timeoutMs);
    if (!ended) {
      program.kill();
      program.waitForFinished(5000);
    }
    return ended;
  }

  SingleInstanceLock lock{home.filePath("corvane.lock")};
  SingleInstance::Limits limits;
  SingleInstance running{home.filePath("corvane.socket"), limits};
  QList<QStringList> received;
};

TEST_F(CorvaneSecondStartTest, HelpNeverHandsAnythingOverAndLinksAreHandedOverWithoutADisplay) {
  ASSERT_TRUE(running.listen());
  for (const CommandLineCase& c : kCommandLineCases) {
    QProcess program;
    ASSERT_TRUE(runToEnd(program, QStringList{"corvane://plugin?id=b"} + c.arguments, true));
    EXPECT_EQ(program.exitCode(), c.exitCode) << c.arguments.join(' ').toStdString();
  }
  spinUntil([] { return false; }, 200);
  EXPECT_EQ(received, QList<QStringList>()) << "a start that only answered its command line handed something over";

  // The hand-over comes before any display is needed.
  QProcess program;
  ASSERT_TRUE(runToEnd(program, {"corvane://plugin?id=a"}, false));
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  ASSERT_TRUE(spinUntil([&] { return !received.isEmpty(); }, 5000));
  EXPECT_EQ(received, QList<QStringList>{QStringList{"corvane://plugin?id=a"}});
}

// Every later start hands over what the full start would, whether the program hands it over by
// itself or leaves it to the application library. Without a display, so that a start that did not
// hand over could not start instead.
TEST_F(CorvaneSecondStartTest, EveryLaterStartHandsOverWhatTheFullStartWould) {
  ASSERT_TRUE(running.listen());
  const QString folder = QFileInfo(home.path()).canonicalFilePath();
  const QList<QStringList> cases{{},
                                 {"corvane://plugin?id=a"},
                                 {"x.corvplugin", "corvane://plugin?id=b"},
                                 {"my plugin.corvplugin"},
                                 {"Corvane://Plugin?id=c"},
                                 {"./y.corvplugin", "corvane://plugin?id=d e"}};
  for (const QStringList& arguments : cases) {
    const std::string label = arguments.join(' ').toStdString();
    received.clear();
    QProcess program;
    program.setWorkingDirectory(folder);
    ASSERT_TRUE(runToEnd(program, arguments, false)) << label;
    EXPECT_EQ(program.exitCode(), 0) << label << "\n" << program.readAllStandardError().toStdString();
    ASSERT_TRUE(spinUntil([&] { return !received.isEmpty(); }, 5000)) << label;
    QStringList expected;
    for (const QUrl& url : Launcher::openRequest(QStringList{"corvane"} + arguments, folder))
      expected << url.toString(QUrl::FullyEncoded);
    EXPECT_EQ(received, QList<QStringList>{expected}) << label;
  }
}

// The running one runs out of descriptors as a later start connects: the accept fails and Qt
// closes its listener, which cannot listen again until descriptors are free and comes back a
// moment later. A start in between waits for it rather
// than becoming a second Corvane (it has a display here, so it could).
TEST_F(CorvaneSecondStartTest, AStartWhileTheRunningOneIsOutOfDescriptorsWaitsForIt) {
  limits.listenCheckMs = 2000;
  SingleInstance outOfDescriptors(home.filePath("corvane.socket"), limits);
  QObject::connect(&outOfDescriptors, &SingleInstance::requestReceived,
                   [this](const QStringList& urls) { received << urls; });
  ASSERT_TRUE(outOfDescriptors.listen());
  QLocalSocket peer;
  peer.connectToServer(home.filePath("corvane.socket"));
  ASSERT_TRUE(peer.waitForConnected(1000));
  rlimit original{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &original), 0);
  {
    rlimit tight = original;
    tight.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    std::vector<int> filler;
    auto fill = [&] {
      for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) filler.push_back(fd);
    };
    // One pass of the event loop at a time, taking every descriptor the closed listener frees,
    // so that it cannot listen again at once when its socket file's removal is noticed.
    bool closed = false;
    int passesSinceClosed = 0;
    QElapsedTimer waited;
    waited.start();
    while (passesSinceClosed < 20 && waited.elapsed() < 5000) {
      fill();
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      if (closed) ++passesSinceClosed;
      closed = closed || !outOfDescriptors.isListening();
    }
    closed = closed && !outOfDescriptors.isListening();
    for (int fd : filler) ::close(fd);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &original), 0);
    ASSERT_TRUE(closed) << "the accept did not fail";
  }
  ASSERT_FALSE(QFileInfo::exists(home.filePath("corvane.socket"))) << "the listener is gone for now";

  QProcess program;
  QElapsedTimer started;
  started.start();
  qint64 backAfter = -1;
  program.setProcessEnvironment(environment(true));
  program.start(CORVANE_BINARY, {"corvane://plugin?id=a"});
  const bool ended = spinUntil(
      [&] {
        if (backAfter < 0 && outOfDescriptors.isListening()) backAfter = started.elapsed();
        return program.state() == QProcess::NotRunning;
      },
      15000);
  if (!ended) {
    program.kill();
    program.waitForFinished(5000);
  }
  ASSERT_TRUE(ended) << "the later start became a second instance";
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  EXPECT_GT(backAfter, 0);
  ASSERT_TRUE(spinUntil([&] { return !received.isEmpty(); }, 5000));
  EXPECT_EQ(received, QList<QStringList>{QStringList{"corvane://plugin?id=a"}});
  EXPECT_FALSE(QFileInfo::exists(home.filePath("config/Corvane"))) << "the later start made settings of its own";
}

// A program whose application library is gone (a broken install) says so and ends: it starts
// nothing, holds nothing and writes nothing.
TEST_F(CorvaneProgramTest, WithoutItsApplicationLibraryItSaysSoAndStartsNothing) {
  QTemporaryDir install;
  const QString copy = install.filePath("corvane");
  ASSERT_TRUE(QFile::copy(CORVANE_BINARY, copy));
  for (const QStringList& arguments : {QStringList{}, QStringList{"--version"}}) {
    QProcess program;
    program.setProcessEnvironment(environment(true));
    program.start(copy, arguments);
    ASSERT_TRUE(program.waitForFinished(10000));
    const QString err = QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains("application library") && err.contains(install.filePath("corvane-application.so")))
        << err.toStdString();
  }
  EXPECT_EQ(entriesUnder(home.path()), QStringList()) << entriesUnder(home.path()).join(' ').toStdString();
}

// A later start is as quick as starting any small program only while the program itself needs
// nothing but the C runtime: Qt and everything else come with the application library.
TEST(CorvaneProgramFileTest, NeedsOnlyTheCRuntime) {
  QProcess readelf;
  readelf.start("readelf", {"--dynamic", CORVANE_BINARY});
  ASSERT_TRUE(readelf.waitForFinished(10000));
  ASSERT_EQ(readelf.exitCode(), 0);
  QStringList needed;
  static const QRegularExpression library(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
  for (auto match = library.globalMatch(QString::fromUtf8(readelf.readAllStandardOutput())); match.hasNext();)
    needed << match.next().captured(1);
  EXPECT_FALSE(needed.isEmpty());
  for (const QString& name : needed)
    EXPECT_TRUE(name.startsWith("libc.so") || name.startsWith("libm.so") || name.startsWith("ld-linux"))
        << name.toStdString();
}

TEST_F(CorvaneProgramTest, WithoutADisplayItSaysSoAndShowsTheScreenshotMode) {
  QProcess program;
  program.setProcessEnvironment(environment(false));
  program.start(CORVANE_BINARY, {});
  ASSERT_TRUE(program.waitForFinished(30000));
  EXPECT_NE(program.exitCode(), 0);
  const QString err = QString::fromUtf8(program.readAllStandardError());
  EXPECT_TRUE(err.contains("no", Qt::CaseInsensitive) && err.contains("display")) << err.toStdString();
  EXPECT_TRUE(err.contains("corvane --export-screenshots DIR")) << err.toStdString();
}

TEST_F(CorvaneProgramTest, ScreenshotExportWritesEveryCaptureEndToEnd) {
  const QString out = home.filePath("project/screenshots");
  ASSERT_TRUE(
      QDir().mkpath(home.filePath("project/" + QString(DeveloperModeSupport::kWebsiteScreenshotPath))));
  // The user's saved settings, which the run must leave alone.
  const QString settingsFile = home.filePath("config/Corvane/Corvane/defaults.json");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsFile).path()));
  const QByteArray saved = R"({"isEnabled":{"bool":false},"smoothScrollEnabled":{"bool":false}})";
  {
    QFile file(settingsFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(saved);
  }
  QProcess program;
  program.setProcessEnvironment(environment(true));
  program.start(CORVANE_BINARY, {"--export-screenshots", out});
  ASSERT_TRUE(program.waitForFinished(120000));
  const QString output = QString::fromUtf8(program.readAllStandardOutput());
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << output.toStdString() << program.readAllStandardError().toStdString();
  EXPECT_TRUE(output.contains("All screenshots captured and updated successfully!")) << output.toStdString();

  expectEveryScreenshot(out, home.filePath("project/website/public/screenshots/"));
  QFile file(settingsFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), saved) << "the run switched settings on in a scratch copy only";
}

// The real program on a real X server with a window manager and a tray host, as a user meets it:
// a scratch home and a private runtime folder, the user's settings in place.
class CorvaneOnXDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QString error;
    session = test::XSession::start({QSize(1366, 768), true, trayHostAtStart}, &error);
    ASSERT_NE(session, nullptr) << error.toStdString();
    ASSERT_TRUE(QDir().mkpath(home.filePath("runtime")));
    ASSERT_TRUE(QFile::setPermissions(home.filePath("runtime"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(QDir().mkpath(home.filePath("tmp")));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsFile()).path()));
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kSavedSettings);
  }
  void TearDown() override {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished(5000);
    }
  }

  QString settingsFile() const { return home.filePath("config/Corvane/Corvane/defaults.json"); }

  // `bus`: the session bus it runs on (none by default).
  void start(const QStringList& arguments, const QString& bus = {}) {
    QProcessEnvironment env;
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
    env.insert("TMPDIR", home.filePath("tmp"));
    env.insert("LANG", "C.UTF-8");
    env.insert("QT_LOGGING_RULES", "qt.qpa.*=false");
    QProcessEnvironment environment = session->environment(env);
    if (!bus.isEmpty()) environment.insert("DBUS_SESSION_BUS_ADDRESS", bus);
    program.setProcessEnvironment(environment);
    // Into files: a full pipe nobody reads would stop the program.
    program.setStandardOutputFile(home.filePath("corvane.out"));
    program.setStandardErrorFile(home.filePath("corvane.err"));
    program.start(CORVANE_BINARY, arguments);
    ASSERT_TRUE(program.waitForStarted(10000));
  }

  QString output() const {
    QFile out(home.filePath("corvane.out"));
    QFile err(home.filePath("corvane.err"));
    out.open(QIODevice::ReadOnly);
    err.open(QIODevice::ReadOnly);
    return QString::fromUtf8(out.readAll() + err.readAll());
  }

  // Every crash report anywhere in the home.
  QStringList crashReports() const {
    QStringList found;
    QDirIterator it(home.path(), {"pending_crash_report.log"}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) found << it.next();
    return found;
  }

  // Waits for the tray icon and the settings window; returns the icon.
  test::XSession::Window waitForIconAndWindow() {
    std::vector<test::XSession::Window> icons;
    const bool shown = session->waitFor([&] {
      icons = session->windowsOfClass("Corvane", true);
      for (const auto& window : session->windowsOfClass("Corvane", false))
        if (!window.overrideRedirect && window.title == "Corvane" && !icons.empty()) return true;
      return false;
    });
    EXPECT_TRUE(shown) << output().toStdString();
    return icons.empty() ? test::XSession::Window{} : icons.front();
  }

  void expectSettingsKept() {
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject saved = QJsonDocument::fromJson(kSavedSettings).object();
    const QJsonObject now = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = saved.begin(); it != saved.end(); ++it)
      EXPECT_EQ(now.value(it.key()), it.value()) << it.key().toStdString();
  }

  // Nothing is sent anywhere from a test.
  static constexpr char kSavedSettings[] =
      R"({"isEnabled":{"bool":false},"smoothScrollEnabled":{"bool":false},)"
      R"("automaticallyCheckForUpdates":{"bool":false},"enableAnalytics":{"bool":false}})";
  bool trayHostAtStart = true;
  QTemporaryDir home;
  std::unique_ptr<test::XSession> session;
  QProcess program;
};

// Autostarted programs often come up before the panel that hosts their tray icons.
class CorvaneBeforeTheTrayHostTest : public CorvaneOnXDesktopTest {
 protected:
  void SetUp() override {
    trayHostAtStart = false;
    CorvaneOnXDesktopTest::SetUp();
  }
};

TEST_F(CorvaneBeforeTheTrayHostTest, TheIconAppearsWhenATrayHostComesUpLater) {
  start({});
  ASSERT_TRUE(session->waitFor([&] {
    for (const auto& window : session->windowsOfClass("Corvane", false))
      if (!window.overrideRedirect && window.title == "Corvane") return true;
    return false;
  })) << output().toStdString();
  QString error;
  ASSERT_TRUE(session->startTrayHost(&error)) << error.toStdString();
  EXPECT_TRUE(session->waitFor([&] { return !session->windowsOfClass("Corvane", true).empty(); }))
      << "no icon in the tray host that came later\n"
      << output().toStdString();
}

// A panel's StatusNotifier watcher with its host registered: records the items that register.
class StatusNotifierWatcherStandIn : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
  Q_PROPERTY(int ProtocolVersion READ protocolVersion)
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
 public:
  bool isHostRegistered() const { return true; }
  int protocolVersion() const { return 0; }
  QStringList registeredItems() const { return {}; }
  std::atomic<int> items{0};
 public Q_SLOTS:
  void RegisterStatusNotifierItem(const QString&) { ++items; }
  void RegisterStatusNotifierHost(const QString&) {}
 Q_SIGNALS:
  void StatusNotifierHostRegistered();
};

// Without an X11 tray: a panel that hosts StatusNotifier items, on the session bus, starts after
// the program. The toolkit takes the D-Bus tray only when a host ran at its first look.
TEST_F(CorvaneBeforeTheTrayHostTest, AStatusNotifierHostThatComesUpLaterGetsTheIcon) {
  test::PrivateSessionBus bus;
  ASSERT_TRUE(bus.isRunning()) << "dbus-daemon could not start a private session bus";
  start({}, bus.address());
  ASSERT_TRUE(session->waitFor([&] {
    for (const auto& window : session->windowsOfClass("Corvane", false))
      if (!window.overrideRedirect && window.title == "Corvane") return true;
    return false;
  })) << output().toStdString();

  // Served on a thread of its own: this thread waits below.
  QThread serving;
  serving.start();
  StatusNotifierWatcherStandIn watcher;
  watcher.moveToThread(&serving);
  QDBusConnection panel = bus.connect(QStringLiteral("corvane-test-panel"));
  ASSERT_TRUE(panel.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                   QDBusConnection::ExportAllContents));
  ASSERT_TRUE(panel.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
  EXPECT_TRUE(spinUntil([&] { return watcher.items > 0; }, 10000))
      << "no item registered with the host that came later\n"
      << output().toStdString();
  panel.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
  serving.quit();
  serving.wait();
}

TEST_F(CorvaneOnXDesktopTest, QuitCorvaneInTheTrayMenuEndsCleanly) {
  start({});
  const test::XSession::Window icon = waitForIconAndWindow();
  ASSERT_NE(icon.id, 0u);
  QList<uint32_t> before;
  for (const auto& window : session->windowsOfClass("Corvane", false)) before << window.id;
  session->click(icon.geometry.center(), 3);
  test::XSession::Window menu;
  ASSERT_TRUE(session->waitFor([&] {
    for (const auto& window : session->windowsOfClass("Corvane", false))
      if (window.overrideRedirect && !before.contains(window.id) && window.geometry.height() > 40) {
        menu = window;
        return true;
      }
    return false;
  })) << "the tray menu did not open";
  // "Quit Corvane" is the menu's last item.
  session->click({menu.geometry.center().x(), menu.geometry.bottom() - 6});
  ASSERT_TRUE(program.waitForFinished(20000)) << "still running after Quit Corvane";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output().toStdString();
  EXPECT_EQ(program.exitCode(), 0) << output().toStdString();
  EXPECT_TRUE(crashReports().isEmpty()) << crashReports().join(' ').toStdString();
  expectSettingsKept();
}

TEST_F(CorvaneOnXDesktopTest, SigtermEndsInOrderAndStillDiesOfIt) {
  start({});
  ASSERT_NE(waitForIconAndWindow().id, 0u);
  program.terminate();
  ASSERT_TRUE(program.waitForFinished(20000));
  EXPECT_EQ(program.exitStatus(), QProcess::CrashExit) << output().toStdString();
  EXPECT_EQ(program.exitCode(), SIGTERM) << "the signal is raised again once the windows are gone";
  EXPECT_TRUE(crashReports().isEmpty()) << crashReports().join(' ').toStdString();
  expectSettingsKept();
}

TEST_F(CorvaneOnXDesktopTest, ScreenshotExportWithATrayHostEndsCleanly) {
  const QString out = home.filePath("project/screenshots");
  ASSERT_TRUE(
      QDir().mkpath(home.filePath("project/" + QString(DeveloperModeSupport::kWebsiteScreenshotPath))));
  start({"--export-screenshots", out});
  ASSERT_TRUE(program.waitForFinished(120000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output().toStdString();
  EXPECT_EQ(program.exitCode(), 0) << output().toStdString();
  expectEveryScreenshot(out, home.filePath("project/website/public/screenshots/"));
  EXPECT_TRUE(crashReports().isEmpty()) << crashReports().join(' ').toStdString();
  expectSettingsKept();
}

TEST_F(CorvaneOnXDesktopTest, HelpVersionAndUnknownOptionsOpenNoWindowAndTouchNothing) {
  const QStringList before = entriesUnder(home.path());
  for (const CommandLineCase& c : kCommandLineCases) {
    start(c.arguments);
    ASSERT_TRUE(program.waitForFinished(10000)) << c.arguments.join(' ').toStdString();
    QFile out(home.filePath("corvane.out"));
    QFile err(home.filePath("corvane.err"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly) && err.open(QIODevice::ReadOnly));
    expectAnswer(program, c, QString::fromUtf8(out.readAll()), QString::fromUtf8(err.readAll()));
    EXPECT_TRUE(session->windowsOfClass("Corvane", false).empty()) << c.arguments.join(' ').toStdString();
    EXPECT_TRUE(session->windowsOfClass("Corvane", true).empty()) << c.arguments.join(' ').toStdString();
  }
  // Only the output files are new: no settings, lock, socket or cache.
  QStringList after = entriesUnder(home.path());
  after.removeAll("corvane.out");
  after.removeAll("corvane.err");
  EXPECT_EQ(after, before);
  expectSettingsKept();
}

}  // namespace
}  // namespace corvane

#include "CorvaneAppTest.moc"
