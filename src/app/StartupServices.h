#pragma once

#include "launcher/LaunchModeDispatch.h"

namespace corvane {

class MainScheduler;

// Every step of bringing the application up, one call each, so that the order lives in one
// place (AppDelegate) and a test can record it. LiveStartupServices calls the real components.
class StartupServices {
 public:
  virtual ~StartupServices() = default;

  virtual MainScheduler& mainScheduler() = 0;

  // --- while the application value is made ---
  // The settings store, then the hooks through which its change handlers reach higher components.
  virtual void createSettingsStore() = 0;
  virtual void registerSettingsHooks() = 0;
  // The event-tap manager: reads the permission and starts its permission watchdog.
  virtual void createEventTapManager() = 0;
  // The tray icon, present while `showInMenuBar` is on.
  virtual void declareMenuBarExtra() = 0;

  // --- launch finished ---
  // Runs an unattended developer mode and ends the process with its result.
  virtual void runDeveloperMode(const LaunchMode& mode) = 0;
  virtual void installCrashHandlers() = 0;
  virtual void reportPendingCrash() = 0;
  virtual void createSafetyWatchdog() = 0;
  virtual void checkAccessibilityHealth() = 0;
  virtual void startEventTap() = 0;
  // The radial menu panel, then the window dial panel.
  virtual void precreateOverlayPanels() = 0;
  virtual void startAnalytics() = 0;
  // Opens the settings window without changing the selected tab.
  virtual void showSettingsWindow() = 0;
  virtual bool automaticallyCheckForUpdates() = 0;
  virtual void checkForUpdatesSilently() = 0;

  // --- quitting, on the main thread while the application value still exists ---
  // The tray icon, then the menu-bar window and the tray menu.
  virtual void removeMenuBarExtra() = 0;
  // The settings and feedback windows.
  virtual void closeWindows() = 0;
};

}  // namespace corvane
