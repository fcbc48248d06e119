#include "app/CorvaneApp.h"
#include "app/DeveloperModeSupport.h"
#include "app/SnapshotExporter.h"
#include "support/XSession.h"

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace corvane {
namespace {

TEST(CorvaneAppTest, OpenRequestTakesUrlsAsGivenAndResolvesFiles) {
  const QList<QUrl> urls = CorvaneApp::openRequest(
      {"corvane", "corvane://plugin?id=A", "plugins/x.corvplugin", "/abs/y.json", "--flag", "file:///z.json"},
      "/home/me");
  EXPECT_EQ(urls,
            (QList<QUrl>{QUrl("corvane://plugin?id=A"), QUrl::fromLocalFile("/home/me/plugins/x.corvplugin"),
                         QUrl::fromLocalFile("/abs/y.json"), QUrl("file:///z.json")}));
}

TEST(CorvaneAppTest, DisplayDetection) {
  EXPECT_FALSE(CorvaneApp::hasDisplay({"HOME=/home/me", "DISPLAY="}));
  EXPECT_TRUE(CorvaneApp::hasDisplay({"DISPLAY=:0"}));
  EXPECT_TRUE(CorvaneApp::hasDisplay({"WAYLAND_DISPLAY=wayland-0"}));
  EXPECT_TRUE(CorvaneApp::hasDisplay({"QT_QPA_PLATFORM=offscreen"}));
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
    env.insert("QT_LOGGING_RULES", "qt.qpa.*=false");
    if (withDisplay) env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
  }
  QTemporaryDir home;
};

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

  void start(const QStringList& arguments) {
    QProcessEnvironment env;
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
    env.insert("TMPDIR", home.filePath("tmp"));
    env.insert("QT_LOGGING_RULES", "qt.qpa.*=false");
    program.setProcessEnvironment(session->environment(env));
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

}  // namespace
}  // namespace corvane
