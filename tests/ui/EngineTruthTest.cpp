// One truth about the engine: after every way of restarting it, the master switch and the running
// tap agree, and the settings header, the tray's title and the support row say it runs exactly
// when it treats events. The real engine (tap manager, permission watch, health check, safety
// watchdog) on the simulated desktop, seen through the engine status the window reads.

#include "engine/AccessibilityDesyncDetector.h"
#include "engine/AccessibilityHelper.h"
#include "engine/AccessibilityPermissionWatch.h"
#include "engine/EngineServices.h"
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
#include "platform/sim/SimPlatform.h"
#include "ui/ApplicationPresence.h"
#include "ui/FakeUpdateStatus.h"
#include "ui/MenuBarHeaderView.h"
#include "ui/PillButton.h"
#include "ui/SettingsHeader.h"
#include "ui/SettingsRoutes.h"
#include "ui/SettingsWindowController.h"
#include "ui/SmoothTheme.h"
#include "ui/onboarding/RepairSheetController.h"
#include "ui/panes/general/SupportSubTab.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace corvane {
namespace {

// The real engine objects and the views share one simulated platform and one settings store. A
// test acts through a button, the store or the simulator, then expectOneTruth compares the engine
// with what each view shows. Nothing here waits on real time: timers fire when a test advances
// `sim`.
class EngineTruthTest : public ::testing::Test {
 public:  // the table's paths reach in
  EngineTruthTest() {
    SmoothTheme::setAnimationsEnabled(false);
    helper.setEventTapControl(&manager);
    // The watchdog, the detector and the watch all take the manager when they are built, so the
    // manager cannot take them in its own constructor. These hooks close the circle afterwards,
    // and they are set before manager.start() so that the first start already consults them.
    manager.safetyHooks().isCircuitBreakerTripped = [this] { return watchdog.isCircuitBreakerTripped(); };
    manager.safetyHooks().tripCircuitBreaker = [this](const QString& reason) { watchdog.tripCircuitBreaker(reason); };
    manager.safetyHooks().recordTimeout = [this] { return watchdog.recordTimeout(); };
    manager.safetyHooks().checkHealth = [this] { detector.checkHealth(); };
    manager.safetyHooks().permissionRevoked = [this] { watch.handleAccessibilityPermissionRevoked(); };
    status.attachSafety(watchdog, detector);
    watch.setupPermissionWatchdog();
    support.show();
    manager.start();
  }
  // Stops the engine while the whole fixture still exists. The hooks call into the watchdog, the
  // detector and the watch, which are declared after the manager and so are destroyed before it.
  ~EngineTruthTest() override { manager.stop(); }

  // Changes only what the simulated system answers. No notification goes out, so a test must still
  // notify, advance the clock or press something before the engine can learn of it.
  void setTrusted(bool trusted) { sim.simAccessibilityTrust().setTrusted(trusted); }
  // The access goes away while the engine runs, and the watch notices.
  void loseAccess() {
    // The trust drops before the notification, so whoever checks it in response finds it gone. A
    // failed ASSERT below leaves only this helper, not the test that called it.
    setTrusted(false);
    sim.simPermissionNotifications().notify();
    ASSERT_FALSE(manager.isRunning());
    ASSERT_FALSE(settings.isEnabled()) << "the engine switches itself off";
  }
  QPushButton* engineButton() { return support.engineButton(); }

  // What the views say, against what the engine does with the next event.
  void expectOneTruth(bool running, bool switchFollows = true) {
    InputEvent event(EventType::scrollWheel);
    // Asks the gate with the live values instead of sending a scroll event, so the answer covers
    // the switch and the permission as well as the tap.
    const bool treats = EventTapManager::passesGates(manager.isRunning(), settings.isEnabled(),
                                                     manager.hasAccessibilityPermission(), event);
    EXPECT_EQ(manager.isRunning(), running);
    EXPECT_EQ(treats, running);
    // The test that asks for a start without access passes false here: the switch may then hold
    // the user's wish while no tap runs.
    if (switchFollows) {
      EXPECT_EQ(settings.isEnabled(), manager.isRunning()) << "switch and engine disagree";
    }
    // Comparing two booleans checks both directions: the running text must appear when events are
    // treated and must be absent when they are not. What a view says instead while stopped is left
    // open.
    EXPECT_EQ(header.subtitle() == QStringLiteral("Core Event Stream Active"), treats) << header.subtitle().toStdString();
    EXPECT_EQ(header.masterSwitch()->text() == QStringLiteral("ACTIVE"), treats);
    EXPECT_EQ(tray.titleText() == QStringLiteral("Corvane Active"), treats) << tray.titleText().toStdString();
    EXPECT_EQ(support.engineText() == QStringLiteral("Core Event Engine: Running"), treats)
        << support.engineText().toStdString();
  }

  // Members are built in the order they are declared, so an object stands below the ones it takes
  // by reference: simulator and settings first, then the engine, then its status, then the views.
  // Keep that order when adding one.
  SimPlatform sim;
  UserDefaults defaults;
  SettingsStore settings{defaults, sim};
  DiagnosticLogger log{[this] { return sim.clock().currentDate(); }};
  testing::RecordingEngineServices fakes;
  testing::RecordingDispatchComponents components{fakes.log};
  EventTapLivenessMonitor liveness{sim, nullptr, &log};
  EventTapManager manager{sim, settings, liveness, components, EngineServices::shared(), &log};
  AccessibilityHelper helper{sim.accessibilityTrust(), sim.eventTaps(), sim.systemTools(), sim.mainScheduler(),
                             defaults};
  // The health check is passed as a lambda because the detector is declared further down and
  // itself takes this watchdog. The name is resolved when the lambda runs, so it must not be
  // called before the fixture is fully built.
  EventTapSafetyWatchdog watchdog{{sim.clock(), sim.mainScheduler(), sim.powerEvents(), manager, helper, settings,
                                   EngineServices::shared(), log, [this] { detector.checkHealth(); }}};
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
  test::FakeUpdateStatus updates;
  SettingsHeader header{settings, status};
  MenuBarHeaderView tray{settings, status, updates, [](std::optional<SettingsTab>) {}};
  SupportSubTab support{SupportSubTab::Services{settings, status, sim.mainScheduler(), notifications, controller,
                                                updates, SupportTools{}, QUrl(QStringLiteral("https://corvane.example"))}};
  RepairSheetController repair{RepairSheetController::Services{status, settings, sim.mainScheduler(), notifications,
                                                               sim.permissionNotifications(), {}},
                               [] {}};
};

// Each row gives the state to start from, the action and whether the engine should run afterwards.
// The rows share one fixture and run in order, so the loop at the end has to bring the engine back
// to a known state before each row.
TEST_F(EngineTruthTest, EveryRestartPathLeavesTheSwitchTheEngineAndTheViewsAgreeing) {
  struct Path {
    const char* name;
    std::function<void(EngineTruthTest&)> before;  // the state the path starts from
    std::function<void(EngineTruthTest&)> run;
    bool running;  // where it ends
  };
  QObject requester;
  const Path paths[] = {
      {"the permission wait, after a loss", [](EngineTruthTest& t) { t.loseAccess(); },
       [&](EngineTruthTest& t) {
         // The wait begins while access is still missing. The grant then comes without a
         // notification, so it has to be found as simulated time passes.
         t.status.waitForAccessibilityPermission(&requester, 0.25, {});
         t.setTrusted(true);
         t.sim.advance(PermissionRequestPoll::kAnnouncedFallbackInterval);
       },
       true},
      {"the watch's restore, after a loss", [](EngineTruthTest& t) { t.loseAccess(); },
       [](EngineTruthTest& t) {
         t.setTrusted(true);
         // The extra 0.1 s puts the notification clearly past the quiet period, so the result does
         // not hang on how an exact tie is treated.
         t.sim.advance(AccessibilityPermissionWatch::restartQuietPeriod + 0.1);
         t.sim.simPermissionNotifications().notify();
       },
       true},
      {"the repair sheet's Verify", [](EngineTruthTest& t) { t.loseAccess(); },
       [](EngineTruthTest& t) {
         t.setTrusted(true);
         // No clock advance and no notification follow, so the engine must already be running when
         // verifyConnection returns.
         t.repair.verifyConnection();
       },
       true},
      {"One-Click Fix", [](EngineTruthTest& t) { t.loseAccess(); },
       [](EngineTruthTest& t) {
         // The fix is launched while access is missing, and the grant arrives afterwards. One poll
         // interval must be enough for it to be noticed.
         EXPECT_TRUE(t.status.performOneClickFix({}));
         t.setTrusted(true);
         t.sim.advance(AccessibilityDesyncDetector::pollInterval);
       },
       true},
      {"Reset & Resume Engine, after the breaker tripped",
       [](EngineTruthTest& t) { t.watchdog.tripCircuitBreaker(QStringLiteral("Repeated event tap timeouts")); },
       [](EngineTruthTest& t) {
         // One button serves for resetting, starting and pausing, depending on the state. Its name
         // is checked first so that the click is known to exercise the path this row is named
         // after.
         ASSERT_EQ(t.engineButton()->accessibleName(), QStringLiteral("Reset & Resume Engine"));
         t.engineButton()->click();
       },
       true},
      {"Start Engine, after a loss", [](EngineTruthTest& t) { t.loseAccess(); },
       [](EngineTruthTest& t) {
         t.setTrusted(true);
         ASSERT_EQ(t.engineButton()->accessibleName(), QStringLiteral("Start Engine"));
         t.engineButton()->click();
       },
       true},
      {"Pause Engine", [](EngineTruthTest&) {},
       [](EngineTruthTest& t) {
         ASSERT_EQ(t.engineButton()->accessibleName(), QStringLiteral("Pause Engine"));
         t.engineButton()->click();
       },
       false},
      {"Start Engine, after Pause Engine", [](EngineTruthTest& t) { t.status.stop(); },
       [](EngineTruthTest& t) { t.engineButton()->click(); }, true},
      {"the header's switch, off and on",
       [](EngineTruthTest& t) { t.header.masterSwitch()->click(); },
       [](EngineTruthTest& t) { t.header.masterSwitch()->click(); }, true},
      {"the tray's switch, off", [](EngineTruthTest&) {},
       [](EngineTruthTest& t) { t.settings.isEnabled.set(false); }, false},
      {"wake from sleep, switched off by the user", [](EngineTruthTest& t) { t.status.stop(); },
       [](EngineTruthTest& t) {
         // The user's own stop must outlast a sleep. Advancing one second gives any restart
         // scheduled by the wake time to happen, where it would fail the row.
         t.sim.simPowerEvents().sleep();
         t.sim.simPowerEvents().wake();
         t.sim.advance(1);
       },
       false},
      {"wake from sleep, after a trip",
       [](EngineTruthTest& t) { t.watchdog.tripCircuitBreaker(QStringLiteral("Repeated event tap timeouts")); },
       [](EngineTruthTest& t) {
         // The same sequence with a tripped breaker: waking must not bring the engine back in
         // place of the user's reset.
         t.sim.simPowerEvents().sleep();
         t.sim.simPowerEvents().wake();
         t.sim.advance(1);
       },
       false},
      {"the liveness monitor's quiet restart", [](EngineTruthTest&) {},
       [](EngineTruthTest& t) {
         // Delivers the failure straight to the manager. Access is in fact still granted in this
         // row, so the reported loss must end with the engine running, not switched off.
         t.manager.handleLivenessFailure(EventTapLivenessMonitor::Failure::permissionRevoked());
       },
       true},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    // Each path starts from a running engine with access.
    setTrusted(true);
    // Undoes what the previous row left. For example, "wake from sleep, after a trip" ends with
    // the breaker tripped, and the row after it needs a running engine.
    watchdog.resetCircuitBreaker();
    status.start();
    // Moves past the quiet period so that this preparatory start does not count as a recent one
    // when the path begins.
    sim.advance(AccessibilityPermissionWatch::restartQuietPeriod + 0.1);
    ASSERT_TRUE(manager.isRunning());
    path.before(*this);
    sim.runDue();  // what the engine queued for the next turn lands before the user acts
    // The starting states differ: running for "Pause Engine", stopped after a loss. The manager's
    // own state is therefore taken as the expected one, and what is tested is that the rest agrees
    // with it.
    expectOneTruth(manager.isRunning());
    path.run(*this);
    expectOneTruth(path.running);
    // The second look catches late timers: a state that is right just after the action can still
    // be undone, or an engine restarted, a moment later.
    sim.advance(3);
    expectOneTruth(path.running);
  }
}

TEST_F(EngineTruthTest, StartingWithoutAccessShowsNothingAsRunning) {
  loseAccess();
  engineButton()->click();  // "Start Engine"
  // The start was refused, so nothing may claim to run. The switch is left out of the comparison,
  // here and after the next click.
  expectOneTruth(false, false);
  header.masterSwitch()->click();
  expectOneTruth(false, false);
  // The access comes back: the engine the user asked for starts, and everything says so.
  setTrusted(true);
  sim.advance(AccessibilityPermissionWatch::restartQuietPeriod + 0.1);
  sim.simPermissionNotifications().notify();
  // The switch is compared again here, so the wish and the running engine must have come back
  // together.
  expectOneTruth(true);
}

}  // namespace
}  // namespace corvane
