#pragma once

namespace corvane {

class AppNotifications;
class Clock;
class MainScheduler;
class SettingsRoutes;
class SettingsStore;

// What the panes read and write. Production passes the process-wide instances; tests pass
// their own store on the simulated desktop. Panes that need more add it here.
struct SettingsPaneServices {
  SettingsStore& settings;
  MainScheduler& scheduler;
  AppNotifications& notifications;
  const Clock& clock;
};

// The one place every settings pane, the first-run screen, the tutorial and the repair sheet are
// registered with the settings window's routes.
void registerSettingsPanes(SettingsRoutes& routes, const SettingsPaneServices& services);

// The same with the running application's instances.
void registerSettingsPanes(SettingsRoutes& routes);

}  // namespace corvane
