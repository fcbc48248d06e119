#include "app/LiveStartupServices.h"

#include "app/DemoVideoRecorder.h"
#include "app/ServiceWiring.h"
#include "app/SnapshotExporter.h"
#include "diagnostics/AnalyticsService.h"
#include "diagnostics/CrashReporter.h"
#include "engine/AccessibilityDesyncDetector.h"
#include "engine/AccessibilityPermissionWatch.h"
#include "engine/EngineStrand.h"
#include "engine/EventTapManager.h"
#include "engine/EventTapSafetyWatchdog.h"
#include "engine/GestureRecognizer.h"
#include "model/SettingsStore.h"
#include "platform/EventPoster.h"
#include "platform/Platform.h"
#include "platform/linux/LinuxTrayHosts.h"
#include "platform/linux/ResponsiveThread.h"
#include "plugins/PluginManager.h"
#include "shelf/DropShelfManager.h"
#include "shelf/DropShelfStore.h"
#include "snapping/RadialMenuPanel.h"
#include "snapping/WindowRadialDialPanel.h"
#include "ui/ApplicationPresence.h"
#include "ui/FeedbackSheet.h"
#include "ui/MenuBarExtra.h"
#include "ui/MenuBarView.h"
#include "ui/SettingsRoutes.h"
#include "ui/SettingsWindowController.h"
#include "ui/UpdateStatus.h"
#include "ui/panes/SettingsPanes.h"

#include <QCoreApplication>
#include <QSystemTrayIcon>

namespace corvane {

LiveStartupServices::LiveStartupServices(QObject* owner) : owner_(owner) {}

LiveStartupServices::~LiveStartupServices() = default;

MainScheduler& LiveStartupServices::mainScheduler() {
  return Platform::current().mainScheduler();
}

void LiveStartupServices::createSettingsStore() {
  SettingsStore::shared();
}

void LiveStartupServices::registerSettingsHooks() {
  SettingsStore& settings = SettingsStore::shared();
  DropShelfManager::registerSettingsHooks(settings, DropShelfStore::shared());
  // Its creation registers the analytics start and stop hooks.
  AnalyticsService::shared();
  ApplicationPresence::shared().connectTo(settings);
  settings.registerCustomTemplates([](const std::vector<CustomGesture>& gestures) {
    GestureRecognizer::shared().updateCustomTemplates(gestures);
  });
  // A resolved plugin link raises the settings window's install prompt, which marks the plugin as
  // pending; the plugin manager itself is made only when first needed.
  PluginManager::registerInstallPrompt([](const CorvPlugin& plugin) {
    SettingsWindowController::shared().promptPluginInstall(QVariant::fromValue(plugin));
  });
  SettingsWindowController::shared().setFeedbackFormBuilder(FeedbackSheet::formBuilder());
  registerSettingsPanes(SettingsRoutes::shared());
  // The engine reaches snapping, the overlays, the shelf, the settings window and diagnostics
  // through these; the tray reaches the updater.
  ServiceWiring::wireEngineServices();
  ServiceWiring::wireUpdater();
  SettingsWindowController::shared().setPendingPluginSetter([](const QVariant& plugin) {
    if (plugin.canConvert<CorvPlugin>())
      PluginManager::shared().setPendingPluginToInstall(plugin.value<CorvPlugin>());
  });
}

void LiveStartupServices::createEventTapManager() {
  // From here on the main thread hands its engine steps over and never holds the strand.
  EngineStrand::startStandIn([] { ResponsiveThread::enter("corvane-strand"); });
  // Reads the permission; the settings window and the tray show it from here on.
  EventTapManager::shared();
  ServiceWiring::wireEngineStatus();
  ServiceWiring::wireDiagnosticsSources();
}

void LiveStartupServices::declareMenuBarExtra() {
  auto* hosts = new LinuxTrayHosts(QDBusConnection::sessionBus(), true, owner_);
  // The toolkit decides once, at its first look, whether the tray goes over D-Bus: it is asked
  // only once a host is known to run, or a host that starts later would never get the icon.
  auto trayAvailable = [hosts] {
    return (!hosts->isWatching() || hosts->isHostRunning()) && QSystemTrayIcon::isSystemTrayAvailable();
  };
  menuBarExtra_ = new MenuBarExtra(
      MenuBarExtra::Services{
          SettingsStore::shared(), mainScheduler(), std::move(trayAvailable),
          [](QWidget* parent) { return new MenuBarView(MenuBarView::sharedServices(), parent); },
          [] { SettingsWindowController::shared().show(); }, [] { QCoreApplication::quit(); }, hosts,
          &Platform::current().eventTaps(),
          [] { return Platform::current().eventPoster().pointerLocation(); }},
      owner_);
}

void LiveStartupServices::runDeveloperMode(const LaunchMode& mode) {
  int status = 0;
  if (mode.kind == LaunchMode::Kind::exportScreenshots)
    status = SnapshotExporter(SnapshotExporter::sharedEnvironment()).exportScreenshots(mode.folder);
  else
    status = DemoVideoRecorder(DemoVideoRecorder::sharedEnvironment()).recordDemoVideos(mode.folder);
  QCoreApplication::exit(status);
}

void LiveStartupServices::installCrashHandlers() {
  CrashReporter::installHandlers();
}

void LiveStartupServices::reportPendingCrash() {
  CrashReporter::shared().checkAndReportPendingCrash();
}

void LiveStartupServices::createSafetyWatchdog() {
  // Its creation installs the sleep, wake, quit and signal restores.
  EventTapSafetyWatchdog::shared();
}

void LiveStartupServices::checkAccessibilityHealth() {
  AccessibilityDesyncDetector::shared().checkHealth();
  ServiceWiring::attachSafety();
}

void LiveStartupServices::startEventTap() {
  // The permission watch needs the watchdog and the health check, made just before.
  AccessibilityPermissionWatch::shared().setupPermissionWatchdog();
  EventTapManager::shared().start();
}

void LiveStartupServices::precreateOverlayPanels() {
  RadialMenuPanel::shared();
  WindowRadialDialPanel::shared();
}

void LiveStartupServices::startAnalytics() {
  AnalyticsService::shared().start();
}

void LiveStartupServices::showSettingsWindow() {
  SettingsWindowController::shared().show();
}

bool LiveStartupServices::automaticallyCheckForUpdates() {
  return SettingsStore::shared().automaticallyCheckForUpdates();
}

void LiveStartupServices::checkForUpdatesSilently() {
  UpdateStatus::shared().checkForUpdates(true);
}

void LiveStartupServices::removeMenuBarExtra() {
  delete menuBarExtra_;
  menuBarExtra_ = nullptr;
}

void LiveStartupServices::closeWindows() {
  SettingsWindowController::shared().closeWindows();
}

}  // namespace corvane
