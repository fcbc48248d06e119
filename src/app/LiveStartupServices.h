/*
 * Carries out each start-up step by calling the application's shared components; the order of the
 * steps is left to the caller. The watchdog and the accessibility health check have to be made
 * before startEventTap, because the permission watch set up there needs both.
 */
#pragma once

#include "app/StartupServices.h"

#include <memory>

class QObject;

namespace corvane {

class MenuBarExtra;

// The start-up steps on the real components of this build.
class LiveStartupServices : public StartupServices {
 public:
  // `owner` parents what start-up makes (the menu-bar extra).
  explicit LiveStartupServices(QObject* owner);
  ~LiveStartupServices() override;

  MainScheduler& mainScheduler() override;
  void createSettingsStore() override;
  void registerSettingsHooks() override;
  void createEventTapManager() override;
  void declareMenuBarExtra() override;
  void runDeveloperMode(const LaunchMode& mode) override;
  void installCrashHandlers() override;
  void reportPendingCrash() override;
  void createSafetyWatchdog() override;
  void checkAccessibilityHealth() override;
  void startEventTap() override;
  void precreateOverlayPanels() override;
  void startAnalytics() override;
  void showSettingsWindow() override;
  bool automaticallyCheckForUpdates() override;
  void checkForUpdatesSilently() override;
  void removeMenuBarExtra() override;
  void closeWindows() override;

  // Null until declareMenuBarExtra has run, and again after removeMenuBarExtra.
  MenuBarExtra* menuBarExtra() const { return menuBarExtra_; }

 private:
  // Also parents the tray host watcher that declareMenuBarExtra makes.
  QObject* owner_;
  MenuBarExtra* menuBarExtra_ = nullptr;
};

}  // namespace corvane
