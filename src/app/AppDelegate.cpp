/*
 * Turns the three points of the application's life into ordered calls on StartupServices, and
 * holds no state beyond that reference. Start-up has two stages, one before and one after the main
 * loop begins, so the second can rely on the settings store and event-tap manager made in the
 * first.
 */
#include "app/AppDelegate.h"

#include "app/StartupServices.h"
#include "launcher/LaunchModeDispatch.h"
#include "platform/MainScheduler.h"

namespace corvane {

AppDelegate::AppDelegate(StartupServices& services, QObject* parent) : QObject(parent), services_(services) {}

void AppDelegate::initialiseApplication() {
  services_.createSettingsStore();
  services_.registerSettingsHooks();
  services_.createEventTapManager();
  services_.declareMenuBarExtra();
}

bool AppDelegate::applicationDidFinishLaunching(const QStringList& arguments) {
  if (const std::optional<LaunchMode> mode = LaunchModeDispatch::select(arguments)) {
    // The mode is captured by value because the optional is gone by the time the posted call runs.
    services_.mainScheduler().post([this, mode = *mode] { services_.runDeveloperMode(mode); }, this);
    return true;
  }
  services_.installCrashHandlers();
  services_.reportPendingCrash();
  services_.createSafetyWatchdog();
  services_.checkAccessibilityHealth();
  services_.startEventTap();
  services_.precreateOverlayPanels();
  services_.startAnalytics();
  services_.showSettingsWindow();
  if (services_.automaticallyCheckForUpdates())
    services_.mainScheduler().postAfter(
        kUpdateCheckDelay, [this] { services_.checkForUpdatesSilently(); }, this);
  return false;
}

void AppDelegate::applicationWillTerminate() {
  services_.removeMenuBarExtra();
  services_.closeWindows();
}

}  // namespace corvane
