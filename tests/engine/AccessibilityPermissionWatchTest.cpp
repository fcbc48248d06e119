/*
 * Checks the watch that stops the engine when input access is lost and starts it again when access
 * returns. A check can come from a permission notification, an application activation, a timer
 * when notifications can't be watched, or a wait begun by a request. Losing access detaches the
 * tap, turns the switch off and marks the engine as auto-disabled; that mark is what later tells
 * such a stop from one the user chose. A quiet period after a revocation holds back restarts by
 * the liveness check. Tests change the simulated trust, trigger a check or advance the clock, and
 * then look at the tap, the switch and the recorded notifications.
 */
#include "engine/AccessibilityPermissionWatch.h"

#include "engine/support/SafetyFixture.h"
#include "model/AppNotifications.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

class AccessibilityPermissionWatchTest : public testing::SafetyFixture {
 public:
  AccessibilityPermissionWatchTest() {
    // The watch must exist before the connections, which use it as their context. AppNotifications
    // is shared by the whole process, and the context ends these connections together with the
    // watch, so a later test's signals don't reach this fixture.
    makeWatch();
    QObject::connect(&AppNotifications::shared(), &AppNotifications::showAccessibilityRepairSheet,
                     watch.get(), [this] { notes.push_back("show"); });
    QObject::connect(&AppNotifications::shared(), &AppNotifications::dismissAccessibilityRepairSheet,
                     watch.get(), [this] { notes.push_back("dismiss"); });
    QObject::connect(&AppNotifications::shared(), &AppNotifications::accessibilityPermissionRestored,
                     watch.get(), [this] { notes.push_back("restored"); });
  }
  // Takes the permission away while the engine runs and lets the revocation settle.
  void revokeWhileRunning() {
    // The tap has to start while trust is still there; the check then finds a running engine
    // without permission, which is the case that counts as a revocation.
    tap.start();
    setTrusted(false);
    watch->checkPermissionLiveness(false);
    sim.runDue();
  }
  std::vector<std::string> notes;
};

TEST_F(AccessibilityPermissionWatchTest, LivenessDecisionTable) {
  struct Case {
    const char* name;
    bool running, trusted, refuses, force, switchOn, autoDisabled, tripped;
    bool revoked, started;
  };
  // In a running engine, lost trust revokes at once, while a refused probe matters only when the
  // check is forced: rows two and three differ in nothing else. A stopped engine is never revoked.
  // It starts when it is trusted, a probe works, the breaker is not tripped, and either the switch
  // is on or the engine disabled itself. The last row has neither, so the user's choice stands.
  const Case cases[] = {
      {"running, untrusted", true, false, false, false, true, false, false, true, false},
      {"running, timer check accepts its own tap", true, true, true, false, true, false, false, false, false},
      {"running, notification probe refused", true, true, true, true, true, false, false, true, false},
      {"running, notification probe works", true, true, false, true, true, false, false, false, false},
      {"stopped, untrusted", false, false, false, true, true, true, false, false, false},
      {"stopped, probe refused", false, true, true, false, true, true, false, false, false},
      {"stopped, auto-disabled", false, true, false, false, false, true, false, false, true},
      {"stopped, auto-disabled but tripped", false, true, false, false, false, true, true, false, false},
      {"stopped, switch on", false, true, false, false, true, false, false, false, true},
      {"stopped, switch on but tripped", false, true, false, true, true, false, true, false, false},
      {"stopped, switched off by the user", false, true, false, true, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one fixture. The tap, breaker, trust and probe answers are put back first, so
    // that the engine can start whatever the previous row left behind.
    tap.cleanDanglingTap();
    watchdog.resetCircuitBreaker();
    setTrusted(true);
    sim.simEventTaps().setRefusesTaps(false);
    if (c.running) tap.start();
    if (c.tripped) watchdog.tripCircuitBreaker("stalled");
    // Work queued by the start or the trip runs now, before the switch and the auto-disabled mark
    // are set, so that it can't overwrite the row's values.
    sim.runDue();
    settings.isEnabled.set(c.switchOn);
    tap.autoDisabled = c.autoDisabled;
    // Trust and refusal come after the start, as a change that happens under an engine already
    // running.
    setTrusted(c.trusted);
    sim.simEventTaps().setRefusesTaps(c.refuses);
    const auto revokedBefore = watch->lastRevocationTimestamp();
    const int starts = tap.count("start");
    // The move also gives a new revocation a timestamp that differs from an earlier one, which the
    // comparison below depends on.
    sim.advance(3);  // past the quiet period of an earlier row

    watch->checkPermissionLiveness(c.force);
    // A refused probe clears the permission only where it leads to a revocation. In the row
    // "stopped, probe refused" the tap still reports permission, because trust is present and
    // nothing was revoked.
    EXPECT_EQ(tap.hasAccessibilityPermission(), c.trusted && !c.revoked);
    EXPECT_EQ(watch->lastRevocationTimestamp() != revokedBefore, c.revoked);
    // `starts` was read after the setup, so a start made to prepare the row is not counted.
    EXPECT_EQ(tap.count("start") - starts, c.started ? 1 : 0);
    if (c.started) {
      EXPECT_TRUE(tap.isRunning());
      EXPECT_TRUE(settings.isEnabled());
      EXPECT_FALSE(tap.autoDisabled);
    }
    // Finishes this row's queued work so that it doesn't run in the middle of the next row.
    sim.runDue();
  }
}

TEST_F(AccessibilityPermissionWatchTest, RevocationWithTheWindowClosedChangesStateButShowsNothing) {
  revokeWhileRunning();
  EXPECT_FALSE(tap.isRunning());
  EXPECT_FALSE(tap.eventTap());
  // The switch and the mark change together. With the switch off and no mark, the state would look
  // like the user's own choice, and returning access would start nothing.
  EXPECT_FALSE(settings.isEnabled());
  EXPECT_TRUE(tap.autoDisabled);
  EXPECT_EQ(detector->status(),
            AccessibilityHealthStatus::desyncedGhostEntry(AccessibilityDesyncDetector::lostPermissionReason));
  EXPECT_TRUE(notes.empty());
  EXPECT_FALSE(fakes.log.contains("settingsWindow.show:Settings"));
  EXPECT_TRUE(
      logged("Input device access revoked or desynced while app is running. Disabling app and "
             "detaching event tap cleanly to prevent input hang."));
}

TEST_F(AccessibilityPermissionWatchTest, RevocationWithTheWindowOpenAsksForTheRepairSheet) {
  // Must be set before the revocation, since the visible window decides whether the sheet is asked
  // for.
  fakes.settingsWindow.windowVisible = true;
  revokeWhileRunning();
  EXPECT_TRUE(fakes.settingsWindow.repairSheet);
  EXPECT_TRUE(fakes.log.contains("settingsWindow.show:Settings"));
  EXPECT_EQ(notes, (std::vector<std::string>{"show"}));
}

TEST_F(AccessibilityPermissionWatchTest, RevocationWithNothingEngagedOnlyDetachesAndRecordsTheTime) {
  // With the switch off and the engine not started, there is nothing to disable. The engine isn't
  // marked as auto-disabled, so access coming back won't turn on something the user had off.
  settings.isEnabled.set(false);
  // Moves the clock off its starting value, so that the recorded time can be told from one that
  // was never set.
  sim.advance(7);
  tap.calls.clear();
  watch->handleAccessibilityPermissionRevoked();
  EXPECT_EQ(tap.calls, (std::vector<std::string>{"detach"}));
  EXPECT_EQ(watch->lastRevocationTimestamp(), sim.clock().now());
  EXPECT_FALSE(tap.autoDisabled);
  EXPECT_EQ(logCount(DiagnosticLogLevel::warning, "EventTap"), 0);
}

TEST_F(AccessibilityPermissionWatchTest, RestoreWaitsForTheQuietPeriodThenSwitchesBackOn) {
  revokeWhileRunning();
  setTrusted(true);
  // Exactly 2.0 s still counts as within the quiet period: the check below starts nothing, and the
  // tap runs only once a further 0.1 s has passed.
  sim.advance(2.0);
  watch->checkPermissionLiveness(true);
  EXPECT_FALSE(tap.isRunning()) << "within 2 s of the revocation";
  // Raised by hand, because the revocation happened with the window closed and showed no sheet.
  // The restart has to take it down again.
  fakes.settingsWindow.repairSheet = true;
  // Nothing may be announced after the quiet period: the watch checks again by itself.
  sim.advance(0.1);
  EXPECT_TRUE(tap.isRunning());
  EXPECT_TRUE(settings.isEnabled());
  EXPECT_FALSE(tap.autoDisabled);
  EXPECT_FALSE(fakes.settingsWindow.repairSheet);
  // The order matters here: the return of access is announced before the sheet is dismissed.
  EXPECT_EQ(notes, (std::vector<std::string>{"restored", "dismiss"}));
}

TEST_F(AccessibilityPermissionWatchTest, TheWatchdogChecksOnNotificationsAndActivationsAndNeverOnItsOwn) {
  watch->setupPermissionWatchdog();
  watch->setupPermissionWatchdog();  // once only
  EXPECT_TRUE(watch->isWatching());
  EXPECT_FALSE(watch->isTimerRunning()) << "access changes are announced";
  tap.start();
  // Both baselines are read after the start, so the idle minute is measured without the checks
  // made on the way there.
  const int probes = sim.simEventTaps().probeCount();
  const int checks = sim.simAccessibilityTrust().checkCount();
  sim.advance(60.0);
  EXPECT_EQ(sim.simEventTaps().probeCount(), probes);
  EXPECT_EQ(sim.simAccessibilityTrust().checkCount(), checks) << "an idle program does not wake to check";
  // One notification makes exactly one probe although the setup ran twice; a second subscription
  // would make it two. The engine's own tap is running, so the probe also shows that this check is
  // forced.
  sim.simPermissionNotifications().notify();
  EXPECT_EQ(sim.simEventTaps().probeCount(), probes + 1);
  // No application is named in this activation, and it still leads to a check.
  sim.simWorkspace().notifyActivation(std::nullopt);
  EXPECT_EQ(sim.simEventTaps().probeCount(), probes + 2);

  // A revocation is noticed when it is announced...
  setTrusted(false);
  sim.simPermissionNotifications().notify();
  sim.runDue();
  EXPECT_FALSE(tap.isRunning());
  EXPECT_TRUE(tap.autoDisabled);
  // ...and so is the return of the permission, even when announced within the quiet period
  // after the revocation: it is checked again once that is over.
  setTrusted(true);
  sim.advance(0.5);
  sim.simPermissionNotifications().notify();
  EXPECT_FALSE(tap.isRunning()) << "within the quiet period";
  // With the 0.5 s above, this ends half a second after the quiet period. No further notification
  // is sent, so the restart comes from the watch's own later check.
  sim.advance(AccessibilityPermissionWatch::restartQuietPeriod);
  EXPECT_TRUE(tap.isRunning());
  EXPECT_TRUE(settings.isEnabled());
}

TEST_F(AccessibilityPermissionWatchTest, UnwatchableNotificationsAreLoggedAndTheTimerChecksInstead) {
  // Must come before the setup, which is where the watch finds out that it can't register and
  // falls back on the timer.
  sim.simPermissionNotifications().setWatching(false);
  watch->setupPermissionWatchdog();
  EXPECT_TRUE(logged("Failed to register for input-access change notifications"));
  EXPECT_TRUE(watch->isWatching());
  EXPECT_TRUE(watch->isTimerRunning());
  tap.start();
  const int probes = sim.simEventTaps().probeCount();
  sim.advance(AccessibilityPermissionWatch::timerInterval);
  // Timer checks are not forced, so a running tap is taken as proof and no probe is spent at each
  // interval.
  EXPECT_EQ(sim.simEventTaps().probeCount(), probes) << "the timer accepts the running tap";
  // Nothing is announced here or at the grant below; the timer alone has to notice both changes.
  setTrusted(false);
  sim.advance(AccessibilityPermissionWatch::timerInterval);
  EXPECT_FALSE(tap.isRunning());
  setTrusted(true);
  sim.advance(2 * AccessibilityPermissionWatch::timerInterval);
  EXPECT_TRUE(tap.isRunning());
}

TEST_F(AccessibilityPermissionWatchTest, RequestStartsTheTapWhenTheAccessIsAnnounced) {
  setTrusted(false);
  EXPECT_TRUE(watch->requestAccessibilityPermission());
  EXPECT_EQ(sim.simSystemTools().calls().back().kind, SystemToolCall::Kind::openAccessibilitySettings);
  // Read after the request, so that checks made while asking don't count against the quiet wait.
  const int checksBefore = sim.simAccessibilityTrust().checkCount();
  sim.advance(9);
  EXPECT_EQ(sim.simAccessibilityTrust().checkCount(), checksBefore) << "no quick polling while access is announced";
  EXPECT_EQ(tap.count("start"), 0);
  setTrusted(true);
  // This test doesn't call setupPermissionWatchdog, so it is the wait itself that hears the
  // announcement. It starts the tap before notify returns, without any time passing.
  sim.simPermissionNotifications().notify();
  EXPECT_EQ(tap.count("start"), 1);
  EXPECT_TRUE(tap.isRunning());
  EXPECT_TRUE(tap.hasAccessibilityPermission());
  EXPECT_FALSE(watch->requestPoll().isPolling());
  // The wait ended with the grant; a leftover check in these 10 s would show up as a second start.
  sim.advance(10);
  EXPECT_EQ(tap.count("start"), 1);
}

TEST_F(AccessibilityPermissionWatchTest, WithoutAnnouncementsTheWaitChecksAtItsOwnPaceAndAnAnnouncedOneBacksThemUp) {
  // Nothing to watch: the wait checks once a second, as asked.
  sim.simPermissionNotifications().setWatching(false);
  // A second watch is built here, after watching was switched off, so that its wait begins without
  // announcements. It shares the tap, helper and detector with the fixture's own watch.
  AccessibilityPermissionWatch unannounced(AccessibilityPermissionWatch::Dependencies{
      sim.clock(), sim.mainScheduler(), sim.permissionNotifications(), sim.workspace(), tap, helper, watchdog,
      *detector, settings, EngineServices::shared(), log});
  setTrusted(false);
  QObject window;
  unannounced.waitForAccessibilityPermission(&window, 1.0, {});
  EXPECT_DOUBLE_EQ(unannounced.requestPoll().interval(), 1.0);
  const int checksBefore = sim.simAccessibilityTrust().checkCount();
  sim.advance(3);
  // An interval of 1.0 s over 3 s gives 3 checks, so the requested pace is kept when nothing is
  // announced.
  EXPECT_EQ(sim.simAccessibilityTrust().checkCount() - checksBefore, 3);
  setTrusted(true);
  sim.advance(1);
  EXPECT_TRUE(tap.isRunning());

  // Announced access that no announcement came for is still found, on the slow backup check.
  tap.stop();
  setTrusted(false);
  sim.simPermissionNotifications().setWatching(true);
  watch->waitForAccessibilityPermission(&window, 0.25, {});
  // The requested 0.25 s gives way to the fallback interval, because announcements are expected to
  // do the work and the check is just a backup.
  EXPECT_DOUBLE_EQ(watch->requestPoll().interval(), PermissionRequestPoll::kAnnouncedFallbackInterval);
  setTrusted(true);
  sim.advance(PermissionRequestPoll::kAnnouncedFallbackInterval);
  EXPECT_TRUE(tap.isRunning());
}

TEST_F(AccessibilityPermissionWatchTest, TenPressesLeaveOneWaitThatEndsWithTheWindowThatAsked) {
  setTrusted(false);
  auto window = std::make_unique<QObject>();
  int granted = 0;
  const int tasksBefore = sim.simMainScheduler().pendingTasks();
  const size_t opensBefore = sim.simSystemTools().calls().size();
  // The same window is passed ten times. Each call opens the settings, but the waits merge into
  // one waiter with one pending task.
  for (int i = 0; i < 10; ++i) watch->requestAccessibilityPermission(window.get(), [&] { ++granted; });
  EXPECT_EQ(sim.simSystemTools().calls().size() - opensBefore, 10u) << "each press opens the grant";
  EXPECT_EQ(watch->requestPoll().waiterCount(), 1);
  EXPECT_EQ(sim.simMainScheduler().pendingTasks(), tasksBefore + 1);

  // The window that asked is gone: so is the wait, and a later grant starts nothing from it.
  window.reset();
  EXPECT_FALSE(watch->requestPoll().isPolling());
  EXPECT_EQ(sim.simMainScheduler().pendingTasks(), tasksBefore);
  setTrusted(true);
  // A backup check that was still scheduled would find the trust within this time and call back.
  sim.advance(30);
  EXPECT_EQ(granted, 0);
}

TEST_F(AccessibilityPermissionWatchTest, AWaitOpensNothingAndStartsTheTapOnce) {
  setTrusted(false);
  QObject screen;
  int granted = 0;
  watch->waitForAccessibilityPermission(&screen, 0.25, [&] { ++granted; });
  const size_t opensBefore = sim.simSystemTools().calls().size();
  // The waiter is recognised by the object passed in, so the count stays at 1. This call brings no
  // callback of its own, and the one from the first call still runs once at the grant.
  watch->requestAccessibilityPermission(&screen);  // the screen's button joins its own wait
  EXPECT_EQ(sim.simSystemTools().calls().size() - opensBefore, 1u);
  EXPECT_EQ(watch->requestPoll().waiterCount(), 1);
  setTrusted(true);
  sim.simPermissionNotifications().notify();
  sim.runDue();
  // The notification and the wait must not both start the tap, so one grant has to give one start.
  EXPECT_EQ(tap.count("start"), 1);
  EXPECT_TRUE(tap.hasAccessibilityPermission());
  EXPECT_EQ(granted, 1);
  EXPECT_FALSE(watch->requestPoll().isPolling());
}

// The wait's grant restarts an engine that switched itself off the way the watch does: switch and
// engine back on together, never a tap that passes every event with the switch off.
TEST_F(AccessibilityPermissionWatchTest, AGrantNoticedByTheWaitSwitchesAnAutoDisabledEngineBackOn) {
  tap.start();
  watch->setupPermissionWatchdog();
  setTrusted(false);
  // Trust is gone under a running engine, so even this unforced check revokes: it turns the switch
  // off and marks the engine as auto-disabled.
  watch->checkPermissionLiveness(false);
  // These two are asserted because the rest of the test means nothing unless the engine has really
  // switched itself off.
  ASSERT_FALSE(settings.isEnabled());
  ASSERT_TRUE(tap.wasAutoDisabledDueToPermissionLoss());
  QObject screen;
  watch->waitForAccessibilityPermission(&screen, 0.25, {});
  setTrusted(true);
  // The clock hasn't moved since the revocation, so the restart that follows happens inside the
  // quiet period: a grant noticed by a wait is not held back by it.
  sim.simPermissionNotifications().notify();
  EXPECT_TRUE(tap.isRunning());
  EXPECT_TRUE(settings.isEnabled());
  EXPECT_FALSE(tap.wasAutoDisabledDueToPermissionLoss());

  // With the switch off by the user, access coming back starts nothing.
  tap.stop();
  // The auto-disabled mark was cleared by the restart above, so this switch-off stands as the
  // user's choice and the grant leaves it alone.
  settings.isEnabled.set(false);
  setTrusted(false);
  watch->waitForAccessibilityPermission(&screen, 0.25, {});
  setTrusted(true);
  sim.simPermissionNotifications().notify();
  EXPECT_FALSE(tap.isRunning());
  EXPECT_FALSE(settings.isEnabled());
}

TEST_F(AccessibilityPermissionWatchTest, RequestSaysWhenThereIsNothingToOpen) {
  sim.simSystemTools().setSucceeds(false);
  QObject window;
  // The false result reports just that the settings could not be opened. The wait begins all the
  // same.
  EXPECT_FALSE(watch->requestAccessibilityPermission(&window));
  EXPECT_TRUE(watch->requestPoll().isPolling()) << "access granted by hand is still noticed";
}

}  // namespace
}  // namespace corvane
