#pragma once

#include "engine/RunningAppsMonitor.h"
#include "model/AppNotifications.h"
#include "model/SettingsStore.h"
#include "model/UserDefaults.h"
#include "platform/sim/SimPlatform.h"
#include "ui/ApplicationPresence.h"
#include "ui/FakeEngineStatus.h"
#include "ui/SettingsRoutes.h"
#include "ui/SettingsWindowController.h"
#include "ui/SmoothTheme.h"
#include "ui/panes/SettingsPanes.h"

#include <gtest/gtest.h>

namespace corvane::test {

// A settings window controller on the simulated desktop with in-memory defaults, a scripted
// engine and a 1440×875 screen.
class SettingsFixture : public ::testing::Test {
 protected:
  SettingsFixture() {
    SmoothTheme::setAnimationsEnabled(false);
    controller.setVisibleFrameSource([this] { return screen; });
    registerSettingsPanes(routes, SettingsPaneServices{
                                      .settings = store,
                                      .scheduler = platform.mainScheduler(),
                                      .notifications = notifications,
                                      .clock = platform.clock(),
                                      .engine = [this]() -> EngineStatus& { return engine; },
                                      .permissionNotifications = platform.permissionNotifications(),
                                      .exportDiagnosticReport = [this](QWidget*) { ++reportExports; },
                                      .runningApps = &apps,
                                  });
  }

  SimPlatform platform;
  RunningAppsMonitor apps{platform.workspace()};
  UserDefaults defaults;
  SettingsStore store{defaults, platform.mainScheduler(), platform.clock()};
  FakeEngineStatus engine{&platform.mainScheduler()};
  int reportExports = 0;
  ApplicationPresence presence;
  AppNotifications notifications;
  SettingsRoutes routes;
  std::optional<QRect> screen = QRect(0, 25, 1440, 875);
  SettingsWindowController controller{SettingsWindowController::Services{
      store, engine, platform.mainScheduler(), presence, notifications, routes}};
};

}  // namespace corvane::test
