#include "app/LiveStartupServices.h"

#include "app/DemoVideoRecorder.h"
#include "app/SnapshotExporter.h"
#include "diagnostics/AnalyticsService.h"
#include "diagnostics/CrashReporter.h"
#include "engine/GestureRecognizer.h"
#include "model/SettingsStore.h"
#include "platform/Platform.h"
#include "plugins/PluginManager.h"
#include "shelf/DropShelfManager.h"
#include "shelf/DropShelfStore.h"
#include "ui/ApplicationPresence.h"
#include "ui/MenuBarExtra.h"
#include "ui/MenuBarView.h"
#include "ui/SettingsWindowController.h"
#include "ui/UpdateStatus.h"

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
  SettingsWindowController::shared().setPendingPluginSetter([](const QVariant& plugin) {
    if (plugin.canConvert<CorvPlugin>())
      PluginManager::shared().setPendingPluginToInstall(plugin.value<CorvPlugin>());
  });
}

void LiveStartupServices::createEventTapManager() {
  // Made here once the engine's event-tap manager is part of the build.
}

void LiveStartupServices::declareMenuBarExtra() {
  menuBarExtra_ = new MenuBarExtra(
      MenuBarExtra::Services{
          SettingsStore::shared(), [] { return QSystemTrayIcon::isSystemTrayAvailable(); },
          [](QWidget* parent) { return new MenuBarView(MenuBarView::sharedServices(), parent); },
          [] { SettingsWindowController::shared().show(); }, [] { QCoreApplication::quit(); }},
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
  // Made here once the engine's safety watchdog is part of the build.
}

void LiveStartupServices::checkAccessibilityHealth() {
  // Run here once the engine's accessibility health check is part of the build.
}

void LiveStartupServices::startEventTap() {
  // Started here once the engine's event-tap manager is part of the build.
}

void LiveStartupServices::precreateOverlayPanels() {
  // Made here once the radial menu and window dial panels are part of the build.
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

}  // namespace corvane
