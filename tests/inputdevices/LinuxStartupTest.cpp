// The fake devices first: Qt's `signals` macro breaks GLib's headers.
#include "FakeInputDevices.h"

#include "diagnostics/AnalyticsService.h"
#include "diagnostics/DiagnosticReportService.h"
#include "engine/AccessibilityDesyncDetector.h"
#include "engine/DeviceManager.h"
#include "engine/EventTapManager.h"
#include "model/SettingsStore.h"
#include "platform/BuildSettings.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/sim/SimMainScheduler.h"
#include "support/LiveApplication.h"
#include "ui/SettingsTabBar.h"
#include "ui/SettingsView.h"
#include "ui/SettingsWindowController.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace corvane {
namespace {

constexpr char kStartupPluginId[] = "com.example.startup";

// A returning user's settings: nothing is sent anywhere from a test, and the quick tutorial was
// seen before. The plugin in the home is switched on.
constexpr char kStartupSavedSettings[] =
    R"({"isEnabled":{"bool":false},"smoothScrollEnabled":{"bool":false},)"
    R"("automaticallyCheckForUpdates":{"bool":false},"enableAnalytics":{"bool":false},)"
    R"("hasCompletedQuickTutorial":{"bool":true},"scrollSpeed":{"double":2.5},)"
    R"("enabledPluginIDs":{"stringList":["com.example.startup"]}})";

// What tells one save of a file from another: QSaveFile puts a new file in place each time.
struct SavedFile {
  bool exists = false;
  quint64 inode = 0;
  qint64 modifiedNs = 0;
  QByteArray bytes;

  static SavedFile at(const QString& path) {
    SavedFile state;
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return state;
    state.exists = true;
    state.inode = info.st_ino;
    state.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) state.bytes = file.readAll();
    return state;
  }
  bool operator==(const SavedFile&) const = default;
};

// The running application, with nothing of the user's reached, as start-up leaves it.
void checkTheStartedApplication(SimTimeline& timeline) {
  // Idle: whatever start-up saved has been saved by now.
  test::passTime(timeline, 5);
  const QString settingsFile = UserDefaults::standardFilePath();
  const SavedFile before = SavedFile::at(settingsFile);
  ASSERT_TRUE(before.exists) << settingsFile.toStdString();
  test::passTime(timeline, 60);
  EXPECT_TRUE(SavedFile::at(settingsFile) == before)
      << "the settings file was written while the application sat idle for a minute";

  // The support report and the telemetry read the running components: the engine on the fake
  // mouse, with access, and off as the user's saved switch says (a tap running with the switch
  // off would hold the mouse and pass every event untreated).
  const SupportReport report = DiagnosticReportService().collect();
  EventTapManager& engine = EventTapManager::shared();
  ASSERT_FALSE(SettingsStore::shared().isEnabled());
  EXPECT_FALSE(engine.isRunning());
  EXPECT_FALSE(report.engineRunning);
  EXPECT_TRUE(report.accessibilityGranted);
  EXPECT_EQ(toString(AccessibilityDesyncDetector::shared().status().kind()).toStdString(), "healthy");
  EXPECT_EQ(report.accessibilityStatus.toStdString(), "healthy");
  const QList<PointingDevice>& devices = DeviceManager::shared().connectedDevices();
  EXPECT_EQ(report.devices, std::vector<PointingDevice>(devices.cbegin(), devices.cend()));
  ASSERT_EQ(report.devices.size(), 1u);
  EXPECT_EQ(report.devices.front().name.toStdString(), "Startup Mouse");
  const QJsonObject telemetry = AnalyticsService::shared().systemDiagnostics();
  EXPECT_EQ(telemetry.value("installedPluginCount").toInteger(), 1);
  EXPECT_EQ(telemetry.value("enabledPluginCount").toInteger(), 1);

  // The settings window is open on the tabs (with access there is no input-access screen), and
  // every tab of the bar opens its pane.
  SettingsWindowController& windows = SettingsWindowController::shared();
  ASSERT_TRUE(windows.window() && windows.window()->isVisible());
  SettingsView* view = windows.settingsView();
  ASSERT_NE(view, nullptr);
  ASSERT_FALSE(view->isShowingOnboarding());
  SettingsTabBar* bar = view->tabBar();
  ASSERT_NE(bar, nullptr);
  const QList<SettingsTab> tabs = bar->tabs();
  EXPECT_GE(tabs.size(), 8);
  for (SettingsTab tab : tabs) {
    QTest::mouseClick(bar->button(tab), Qt::LeftButton);
    test::passTime(timeline, 0.5);
    EXPECT_EQ(view->currentPaneTab(), tab) << toString(tab).toStdString();
    EXPECT_TRUE(view->currentPane() && view->currentPane()->isVisible()) << toString(tab).toStdString();
  }
  // A change made just before quitting: only the quit can save it.
  SettingsStore::shared().verticalInvert.set(true);
}

// Start-up on the Linux services, as a new process of the real program has it, with time that
// only the test moves: a fake mouse and uinput node give it input access, and it reads the user's
// settings from a private home.
TEST(LinuxStartupTest, IdlesWithoutWritingReachesTheTabsReportsLiveValuesAndQuitsKeepingTheSettings) {
  if (test::inOwnProcess()) {
    // The fake devices and the real services of this build, on a simulated clock and main loop;
    // they live as long as the process-wide objects made on them.
    auto* input = new test::FakeInputDevices;
    test::FakeDeviceShape mouse;
    mouse.name = "Startup Mouse";
    input->add(mouse);
    auto* clock = new SimClock;
    auto* timeline = new SimTimeline(*clock);
    auto* main = new SimMainScheduler(*timeline);
    auto* platform = new LinuxPlatform(*clock, *main);
    Platform::setCurrent(platform);
    test::LiveApplication app;
    app.launch();
    checkTheStartedApplication(*timeline);
    app.quit();
    return;
  }

  test::ScratchHome home;
  home.write(home.settingsFile(), kStartupSavedSettings);
  home.write(home.pluginsFolder() + "/startup.corvplugin",
             test::scrollPluginDocument(QString::fromLatin1(kStartupPluginId), "Start-up"));
  QProcessEnvironment environment = home.environment();
  // The settings file is the real one; and whatever the application would send reaches nobody.
  environment.insert("CORVANE_TEST_ENVIRONMENT", "0");
  for (const char* address : {BuildSettings::kWebServiceVar, BuildSettings::kWebSiteVar,
                              BuildSettings::kFormRelayVar, BuildSettings::kFallbackCatalogVar})
    environment.insert(QString::fromLatin1(address), "http://127.0.0.1:9");
  const test::OwnProcessRun run = test::runInOwnProcess(environment, home.path("run.log"));
  ASSERT_TRUE(run.finished) << run.output.toStdString();
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << run.output.toStdString();

  // After quitting: the user's settings as they were, plus the change made last.
  QFile file(home.settingsFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonObject now = QJsonDocument::fromJson(file.readAll()).object();
  const QJsonObject saved = QJsonDocument::fromJson(kStartupSavedSettings).object();
  for (auto it = saved.begin(); it != saved.end(); ++it)
    EXPECT_EQ(now.value(it.key()), it.value()) << it.key().toStdString();
  EXPECT_EQ(now.value("verticalInvert"), QJsonObject({{"bool", true}}))
      << QJsonDocument(now).toJson().toStdString();
}

}  // namespace
}  // namespace corvane
