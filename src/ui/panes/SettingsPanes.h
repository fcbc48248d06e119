#pragma once

#include <functional>

class QWidget;

namespace corvane {

class AppNotifications;
class Clock;
class EngineStatus;
class MainScheduler;
class PermissionNotifications;
class RunningAppsMonitor;
class SettingsRoutes;
class SettingsStore;

// What the panes read and write. Production passes the process-wide instances; tests pass
// their own store on the simulated desktop. Panes that need more add it here.
struct SettingsPaneServices {
  SettingsStore& settings;
  MainScheduler& scheduler;
  AppNotifications& notifications;
  const Clock& clock;
  // The engine the window shows. Resolved when a view is built: the running application wires
  // its engine after the panes are registered.
  std::function<EngineStatus&()> engine;
  // Tells when the input access may have changed (the repair sheet verifies then).
  PermissionNotifications& permissionNotifications;
  // Copies the diagnostic report and asks where to save it; `window` parents the dialog.
  std::function<void(QWidget* window)> exportDiagnosticReport;
  // The applications the per-app scope rows offer; none listed when null.
  const RunningAppsMonitor* runningApps = nullptr;
};

// The one place every settings pane, the first-run screen, the tutorial and the repair sheet are
// registered with the settings window's routes.
void registerSettingsPanes(SettingsRoutes& routes, const SettingsPaneServices& services);

// The same with the running application's instances.
void registerSettingsPanes(SettingsRoutes& routes);

}  // namespace corvane
