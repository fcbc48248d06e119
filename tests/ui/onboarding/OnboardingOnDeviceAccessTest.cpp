// The first-run screen as a new user meets it on Linux: the real engine (tap manager, safety
// watchdog, health check, permission watch and the engine status the window reads) decides trust
// with the Linux platform's own device-access check, over device paths the test owns.

#include "engine/AccessibilityDesyncDetector.h"
#include "engine/AccessibilityHelper.h"
#include "engine/AccessibilityPermissionWatch.h"
#include "engine/EventTapLivenessMonitor.h"
#include "engine/EventTapManager.h"
#include "engine/EventTapSafetyWatchdog.h"
#include "engine/LiveEngineStatus.h"
#include "engine/support/RecordingDispatchComponents.h"
#include "engine/support/RecordingEngineServices.h"
#include "model/AppNotifications.h"
#include "model/DiagnosticLogger.h"
#include "model/SettingsStore.h"
#include "model/UserDefaults.h"
#include "platform/linux/DeviceAccessTrust.h"
#include "platform/sim/SimPlatform.h"
#include "ui/ApplicationPresence.h"
#include "ui/HealthBanner.h"
#include "ui/SettingsRoutes.h"
#include "ui/SettingsTabBar.h"
#include "ui/SettingsView.h"
#include "ui/SettingsWindowController.h"
#include "ui/SmoothTheme.h"
#include "ui/onboarding/OnboardingControls.h"
#include "ui/onboarding/OnboardingPermissionView.h"
#include "ui/panes/SettingsPanes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// The simulated desktop, except that trust is the Linux check of the device nodes.
class DeviceTrustPlatform : public SimPlatform {
 public:
  explicit DeviceTrustPlatform(const QString& root)
      : trust_(root + QStringLiteral("/uinput")) {}
  AccessibilityTrust& accessibilityTrust() override { return trust_; }

 private:
  DeviceAccessTrust trust_;
};

class OnboardingOnDeviceAccessTest : public ::testing::Test {
 protected:
  OnboardingOnDeviceAccessTest() {
    SmoothTheme::setAnimationsEnabled(false);
    helper.setEventTapControl(&manager);
    manager.safetyHooks().isCircuitBreakerTripped = [this] { return watchdog.isCircuitBreakerTripped(); };
    manager.safetyHooks().checkHealth = [this] { detector.checkHealth(); };
    status.attachSafety(watchdog, detector);
    registerSettingsPanes(routes, SettingsPaneServices{
                                      .settings = settings,
                                      .scheduler = sim.mainScheduler(),
                                      .notifications = notifications,
                                      .clock = sim.clock(),
                                      .engine = [this]() -> EngineStatus& { return status; },
                                      .permissionNotifications = sim.permissionNotifications(),
                                      .exportDiagnosticReport = {},
                                      .cursor = {},
                                      .eventTaps = sim.eventTaps(),
                                      .devices = {},
                                      .reportDevice = {},
                                  });
  }

  // What the grant gives: a readable mouse node and a writable virtual input device.
  void grantDeviceAccess() {
    ASSERT_TRUE(QDir().mkpath(devices.filePath(QStringLiteral("input"))));
    for (const QString& node : {QStringLiteral("input/event3"), QStringLiteral("uinput")}) {
      QFile file(devices.filePath(node));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
  }

  QTemporaryDir devices;
  DeviceTrustPlatform sim{devices.path()};
  UserDefaults defaults;
  SettingsStore settings{defaults, sim};
  DiagnosticLogger log{[this] { return sim.clock().currentDate(); }};
  testing::RecordingEngineServices fakes;
  testing::RecordingDispatchComponents components{fakes.log};
  EventTapLivenessMonitor liveness{sim, nullptr, &log};
  EventTapManager manager{sim, settings, liveness, components, EngineServices::shared(), &log};
  AccessibilityHelper helper{sim.accessibilityTrust(), sim.eventTaps(), sim.systemTools(),
                             sim.mainScheduler(), defaults};
  EventTapSafetyWatchdog watchdog{{sim.clock(), sim.mainScheduler(), sim.powerEvents(), manager, helper,
                                   settings, EngineServices::shared(), log,
                                   [this] { detector.checkHealth(); }}};
  AccessibilityDesyncDetector detector{
      {sim.clock(), sim.mainScheduler(), helper, manager, watchdog, settings, EngineServices::shared(), log}};
  AccessibilityPermissionWatch watch{{sim.clock(), sim.mainScheduler(), sim.permissionNotifications(),
                                      sim.workspace(), manager, helper, watchdog, detector, settings,
                                      EngineServices::shared(), log}};
  LiveEngineStatus status{{manager, helper, [this]() -> AccessibilityPermissionWatch& { return watch; }}};
  AppNotifications notifications;
  ApplicationPresence presence;
  SettingsRoutes routes;
  SettingsWindowController controller{SettingsWindowController::Services{
      settings, status, sim.mainScheduler(), presence, notifications, routes}};
};

TEST_F(OnboardingOnDeviceAccessTest,
       WithoutInputAccessTheWindowShowsThePermissionScreenAndContinueReachesTheTabs) {
  // Start-up: the tap cannot start without access to the devices.
  manager.start();
  ASSERT_FALSE(manager.isRunning());
  ASSERT_FALSE(status.hasAccessibilityPermission());

  SettingsView root(
      SettingsView::Services{settings, status, controller, notifications, sim.mainScheduler(), routes});
  root.resize(700, 750);
  root.show();
  ASSERT_TRUE(root.isShowingOnboarding());
  auto* screen = root.findChild<OnboardingPermissionView*>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->statusTitle(), QStringLiteral("Permission Not Granted"));

  // Nothing to open on this system: the screen says to do it by hand, and keeps waiting.
  sim.simSystemTools().setSucceeds(false);
  screen->grantButton()->click();
  EXPECT_EQ(screen->statusTitle(), QStringLiteral("Access Setup Could Not Start"));
  EXPECT_TRUE(screen->statusSubtitle().contains(QStringLiteral("Follow step 2 by hand")));
  sim.advance(5);
  EXPECT_TRUE(root.isShowingOnboarding());

  screen->continueButton()->click();
  EXPECT_FALSE(root.isShowingOnboarding());
  ASSERT_NE(root.tabBar(), nullptr);
  EXPECT_EQ(root.tabBar()->tabs().size(), 8);
  ASSERT_NE(root.banner(), nullptr);
  EXPECT_FALSE(root.banner()->isHidden()) << "the banner keeps the missing access in view";

  // The user gives the access later: the wait that outlived the screen starts the engine.
  grantDeviceAccess();
  sim.simPermissionNotifications().notify();  // as udev announces the new permissions
  sim.runDue();
  EXPECT_TRUE(manager.isRunning());
  EXPECT_TRUE(status.hasAccessibilityPermission());
  EXPECT_TRUE(root.banner()->isHidden());
}

}  // namespace
}  // namespace corvane
