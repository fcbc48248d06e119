#pragma once

#include "ui/panes/general/SupportTools.h"

#include <functional>

class QWidget;

namespace corvane {

class AppNotifications;
class Clock;
class CursorController;
class DeviceManager;
class DropShelfStore;
class EngineStatus;
class EventTapService;
class LoginItems;
class MainScheduler;
class PermissionNotifications;
class PluginManager;
class RunningAppsMonitor;
class SettingsRoutes;
class SettingsStore;
class SettingsWindowController;
class UpdateStatus;
class WindowAccessSetup;
class Workspace;

// What the panes read and write. Production passes the process-wide instances; tests pass
// their own store on the simulated desktop. Panes that need more add it here.
struct PointingDevice;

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
  // The pointer-speed part whose desktop setting the Mouse tab's Apply button writes.
  std::function<CursorController&()> cursor;
  // Watches pointer events for the Mouse tab's polling-rate gauge.
  EventTapService& eventTaps;
  // The pointing devices the Devices tab lists; resolved when the tab is built (the first use
  // starts the device matching).
  std::function<DeviceManager&()> devices;
  // Opens the feedback form on the hardware-support topic with this device chosen.
  std::function<void(const PointingDevice&)> reportDevice;
  // The shelf the Smart tab shows and drives; null: the process-wide one.
  DropShelfStore* dropShelf = nullptr;
  // The applications the per-app scope rows offer; none listed when null.
  const RunningAppsMonitor* runningApps = nullptr;
  // The desktop's login item the Settings tab's "Launch at login" drives; null: the platform's.
  LoginItems* loginItems = nullptr;
  // The updater, the window controller (tutorial, feedback) and the support tools the Settings
  // tab uses; null: the process-wide ones.
  UpdateStatus* updates = nullptr;
  SettingsWindowController* windows = nullptr;
  SupportTools support = {};
  // The plugins the hub lists and installs; empty: the process-wide manager.
  std::function<PluginManager&()> plugins = {};
  // Where the Exceptions tab finds installed applications' icons; null: the platform's.
  const Workspace* workspace = nullptr;
  // What the first-run screen offers to set up for other applications' windows; null: nothing.
  WindowAccessSetup* windowAccess = nullptr;
};

// The one place every settings pane, the first-run screen, the tutorial and the repair sheet are
// registered with the settings window's routes.
void registerSettingsPanes(SettingsRoutes& routes, const SettingsPaneServices& services);

// The same with the running application's instances.
void registerSettingsPanes(SettingsRoutes& routes);

}  // namespace corvane
