// The memory the settings window holds once every tab has been visited, with a long-time user's
// data: by default 1,000 per-app exceptions and 50 installed plugins (--exceptions N --plugins N).
// The whole window on the simulated desktop, shown offscreen, each tab selected and painted in
// turn; the program then prints its resident set (VmRSS) and peak (VmHWM) in MiB. It is a program
// of its own, not a benchmark loop, so that one run measures one process; scripts/measure-rss.sh
// runs it with and without the data. Goal: under 70 MiB resident with the data.

#include "diagnostics/FakeHttpClient.h"
#include "engine/CursorController.h"
#include "engine/DeviceManager.h"
#include "engine/RunningAppsMonitor.h"
#include "model/AppNotifications.h"
#include "model/SettingsStore.h"
#include "model/UserDefaults.h"
#include "platform/sim/SimPlatform.h"
#include "plugins/CuratedPlugins.h"
#include "plugins/PluginManager.h"
#include "plugins/PluginSettingsApplier.h"
#include "shelf/DropShelfStore.h"
#include "ui/ApplicationPresence.h"
#include "ui/FakeEngineStatus.h"
#include "ui/SettingsRoutes.h"
#include "ui/SettingsView.h"
#include "ui/SettingsWindowController.h"
#include "ui/SmoothTheme.h"
#include "ui/panes/SettingsPanes.h"

#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>

using namespace corvane;

namespace {

// A line of /proc/self/status in MiB.
double statusMiB(const char* field) {
  // Gives -1 when the file cannot be opened or has no such field, which the final report would
  // print as -1.0.
  QFile file(QStringLiteral("/proc/self/status"));
  if (!file.open(QIODevice::ReadOnly)) return -1;
  // Files under /proc report a size of zero, so the text is read to its end instead of by size. A
  // line "VmRSS:   71680 kB" loses its prefix, is trimmed to "71680 kB", and its first word
  // divided by 1024 gives 70.0. The field passed in therefore includes the colon.
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').front().toDouble() / 1024;
  return -1;
}

// Takes the word after the first occurrence of the flag. A missing flag, or one that ends the
// command line, gives the fallback, while a word that is not a number gives 0 through toInt.
int argument(const QStringList& arguments, const QString& flag, int fallback) {
  const qsizetype at = arguments.indexOf(flag);
  return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toInt() : fallback;
}

// Members are built from top to bottom before the constructor body runs, and destroyed in reverse.
// Their order matters: platform, defaults and store come before the objects constructed from them,
// and controller, which uses many of them, goes first at the end. The service callbacks capture
// this, so the object must stay at one address while they can be called.
struct Window {
  Window(int exceptionCount, int pluginCount) {
    SmoothTheme::setAnimationsEnabled(false);
    // A QPixmap needs a running QApplication, so main creates that before the Window. The icons
    // made from it below share its pixel data rather than each holding a copy.
    QPixmap icon(32, 32);
    icon.fill(Qt::darkCyan);
    std::vector<AppException> list;
    for (int i = 0; i < exceptionCount; ++i) {
      AppException e;
      e.id = QUuid::createUuid();
      e.bundleIdentifier = QStringLiteral("org.example.app%1").arg(i);
      e.appName = QStringLiteral("Example Application %1").arg(i);
      // The rows vary: of 1,000, 500 have their own scroll speed and an icon, and 200 have a
      // button mapping. Row 10 has all three, row 5 only the mapping, row 1 none.
      if (i % 2 == 0) e.scrollSpeed = 1.5;
      if (i % 5 == 0)
        e.buttonMappings = std::map<QString, ButtonAction>{
            {QStringLiteral("3-click-0"), ButtonAction::systemAction(SystemAction::swipeBack)}};
      list.push_back(e);
      if (i % 2 == 0) platform.simWorkspace().setApplicationIcon(e.bundleIdentifier, QIcon(icon));
    }
    store.exceptions.set(list);
    const std::vector<CorvPlugin>& curated = CuratedPlugins::all();
    // The check for an empty curated list also keeps the remainder below from dividing by zero.
    for (int i = 0; i < pluginCount && !curated.empty(); ++i) {
      // Wraps round when more plugins are wanted than the list holds: with 8 entries, plugin 10
      // would be a copy of entry 2. The new id and name then keep the copies apart.
      CorvPlugin plugin = curated[size_t(i) % curated.size()];
      plugin.id = QStringLiteral("com.example.plugin%1").arg(i);
      plugin.name = QStringLiteral("Example Plugin %1").arg(i);
      plugins.install(plugin);
    }
    store.hasCompletedQuickTutorial.set(true);
    controller.setVisibleFrameSource([] { return QRect(0, 25, 1440, 875); });
    registerSettingsPanes(routes, SettingsPaneServices{
                                      .settings = store,
                                      .scheduler = platform.mainScheduler(),
                                      .notifications = notifications,
                                      .clock = platform.clock(),
                                      .engine = [this]() -> EngineStatus& { return engine; },
                                      .permissionNotifications = platform.permissionNotifications(),
                                      .exportDiagnosticReport = [](QWidget*) {},
                                      .cursor = [this]() -> CursorController& { return cursor; },
                                      .eventTaps = platform.eventTaps(),
                                      .devices = [this]() -> DeviceManager& { return devices; },
                                      .reportDevice = [](const PointingDevice&) {},
                                      .dropShelf = &shelf,
                                      .runningApps = &apps,
                                      .windows = &controller,
                                      .plugins = [this]() -> PluginManager& { return plugins; },
                                      .workspace = &platform.workspace(),
                                  });
  }

  SimPlatform platform;
  RunningAppsMonitor apps{platform.workspace()};
  // Declared before defaults and plugins, whose paths lie inside it, so the directory is removed
  // only after both are destroyed.
  QTemporaryDir dir;
  UserDefaults defaults{dir.filePath("defaults.json"), &platform.mainScheduler()};
  SettingsStore store{defaults, platform.mainScheduler(), platform.clock()};
  test::FakeEngineStatus engine{&platform.mainScheduler()};
  CursorController cursor{store, platform};
  DeviceManager devices{&platform.simHidDevices(), platform.mainScheduler()};
  DropShelfStore shelf{platform.clock(), platform.mainScheduler(), nullptr};
  FakeHttpClient pluginHttp;
  PluginSettingsApplier pluginApplier{store, platform.clock()};
  PluginManager plugins{{defaults, pluginApplier, pluginHttp, platform.mainScheduler(), dir.filePath("Plugins"),
                         dir.filePath("catalog_cache.json"), QUrl(), QUrl()},
                        false};
  ApplicationPresence presence;
  AppNotifications notifications;
  SettingsRoutes routes;
  SettingsWindowController controller{SettingsWindowController::Services{
      store, engine, platform.mainScheduler(), presence, notifications, routes, nullptr, nullptr, [] {}}};
};

}  // namespace

int main(int argc, char** argv) {
  // The variables must be in place before QApplication is constructed, since Qt picks its platform
  // plugin there. A value already set in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES")) qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
  if (qEnvironmentVariableIsEmpty("CORVANE_TEST_ENVIRONMENT")) qputenv("CORVANE_TEST_ENVIRONMENT", "1");
  QApplication app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  const int exceptionCount = argument(arguments, QStringLiteral("--exceptions"), 1000);
  const int pluginCount = argument(arguments, QStringLiteral("--plugins"), 50);
  // Read after QApplication is up but before any window data exists, so the difference from the
  // final figure leaves out Qt's own startup.
  const double atStart = statusMiB("VmRSS:");
  Window window(exceptionCount, pluginCount);
  window.controller.show();
  if (SettingsView* view = window.controller.settingsView()) view->dismissOnboarding();
  QWidget* shown = window.controller.window();
  for (SettingsTab tab : allCases<SettingsTab>()) {
    window.store.selectedTab.set(tab);
    QCoreApplication::processEvents();
    // No event loop is running here, and processEvents alone then leaves deleteLater objects
    // alive. Sending the deferred deletes by hand frees them, so they do not add to the measured
    // memory.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // repaint paints at once, whereas update would only queue the painting for a later pass of
    // events.
    if (shown) shown->repaint();
  }
  // Moves simulated time on, so delayed work that falls due within this step can run before the
  // reading.
  window.platform.advance(1);
  // Ends on the exceptions tab whatever order the loop used, so the reading is always taken with
  // the same tab selected.
  window.store.selectedTab.set(SettingsTab::exception);
  QCoreApplication::processEvents();
  if (shown) shown->repaint();
  // Both figures are read while the window is still alive. The installed count is printed beside
  // the requested one because the two can differ, for example when the curated list is empty.
  std::printf("exceptions %d, plugins %d (installed %d): VmRSS %.1f MiB (%.1f before the window), VmHWM %.1f MiB\n",
              exceptionCount, pluginCount, window.plugins.installedPluginCount(), statusMiB("VmRSS:"), atStart,
              statusMiB("VmHWM:"));
  return 0;
}
