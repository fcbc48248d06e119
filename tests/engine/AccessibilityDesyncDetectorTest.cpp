/*
 * Checks how the detector turns trust, tap and circuit breaker state into a health status, and how
 * its one-click repair runs from start to completion. Simulated trust, event taps, system tools
 * and clock stand behind the detector, so a test sets the state, calls checkHealth or
 * performOneClickFix and moves time with sim.advance. The repair tests follow one sequence: the
 * system tools are called at once, then the repair waits until access is granted or about a minute
 * has passed. Along the way they count completions, which must come once for a repair that ran and
 * not at all for one that was ignored.
 */
#include "engine/AccessibilityDesyncDetector.h"

#include "engine/support/SafetyFixture.h"
#include "engine/support/SignalCounter.h"
#include "model/AppNotifications.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Status = AccessibilityHealthStatus;
using Kind = SystemToolCall::Kind;

// A fresh set of safety layers for one row of a table.
struct Scenario : testing::SafetyFixture {
  // gtest leaves TestBody pure virtual; the empty body lets the table test create the fixture as
  // an ordinary local object.
  void TestBody() override {}
};

class AccessibilityDesyncDetectorTest : public testing::SafetyFixture {
 public:
  int issues() const { return int(fakes.diagnostics.issues.size()); }
  int permissionErrors() const { return logCount(DiagnosticLogLevel::error, "Permissions"); }
};

TEST_F(AccessibilityDesyncDetectorTest, CheckHealthDecisionTable) {
  struct Case {
    const char* name;
    std::optional<QString> tripReason;  // an empty one trips without a reason
    bool trusted, hadPermission, engineRunning, refusesTaps;
    Status expected;
    int probes, errors, issues;
  };
  // The first row shows that a tripped breaker outranks missing permission. The second trips with
  // an empty reason and expects the detector's own wording in its place. The last two differ only
  // in hadPermission, which turns "not granted" into a lost permission that is logged as an error.
  // Of the two desynced rows, only the one that found a refused probe also reports an issue.
  const Case cases[] = {
      {"tripped, permission missing", QString("stalled"), false, false, false, false,
       Status::trippedSafetyBreaker("stalled"), 0, 0, 0},
      {"tripped without reason", QString(""), true, true, false, false,
       Status::trippedSafetyBreaker("Repeated event tap timeouts"), 0, 0, 0},
      {"running enabled tap", std::nullopt, true, true, true, false, Status::healthy(), 0, 0, 0},
      {"stopped, probe works", std::nullopt, true, true, false, false, Status::healthy(), 1, 0, 0},
      {"ghost entry", std::nullopt, true, true, false, true,
       Status::desyncedGhostEntry(AccessibilityDesyncDetector::ghostEntryReason), 1, 1, 1},
      {"never granted", std::nullopt, false, false, false, false, Status::notGranted(), 0, 0, 0},
      {"granted once and lost", std::nullopt, false, true, false, false,
       Status::desyncedGhostEntry(AccessibilityDesyncDetector::lostPermissionReason), 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each row keeps trips, logs and issues of one row out of the next.
    Scenario f;
    f.makeDetector();
    f.watchdog.resetCircuitBreaker();
    f.defaults.remove(AccessibilityHelper::kHasHadPermissionKey);
    if (c.hadPermission) f.defaults.setBool(AccessibilityHelper::kHasHadPermissionKey, true);
    // The engine starts before the row's trust and refusal are applied, so that neither gets in
    // the way of the start.
    if (c.engineRunning) f.tap.start();
    f.setTrusted(c.trusted);
    f.sim.simEventTaps().setRefusesTaps(c.refusesTaps);
    if (c.tripReason) f.watchdog.tripCircuitBreaker(*c.tripReason);
    // The baselines are taken after the setup, because starting and tripping may leave entries of
    // their own. The comparison then covers what checkHealth alone adds.
    const int probes = f.sim.simEventTaps().probeCount();
    const int errors = f.logCount(DiagnosticLogLevel::error, "Permissions");
    const size_t issues = f.fakes.diagnostics.issues.size();
    f.detector->checkHealth();
    EXPECT_EQ(f.detector->status(), c.expected);
    EXPECT_EQ(f.sim.simEventTaps().probeCount() - probes, c.probes);
    EXPECT_EQ(f.logCount(DiagnosticLogLevel::error, "Permissions") - errors, c.errors);
    EXPECT_EQ(f.fakes.diagnostics.issues.size() - issues, size_t(c.issues));
    if (c.issues) {
      EXPECT_EQ(f.fakes.diagnostics.issues.back().title, "Input Access Desynced");
    }
  }
}

TEST_F(AccessibilityDesyncDetectorTest, StatusTextsAndEquality) {
  // Equality takes in both the state and its reason: the same "x" under another state is a
  // different status.
  EXPECT_EQ(Status::trippedSafetyBreaker("x"), Status::trippedSafetyBreaker("x"));
  EXPECT_NE(Status::trippedSafetyBreaker("x"), Status::trippedSafetyBreaker("y"));
  EXPECT_NE(Status::trippedSafetyBreaker("x"), Status::desyncedGhostEntry("x"));
  EXPECT_TRUE(Status::desyncedGhostEntry("why").displayDescription().contains("(why)"));
  EXPECT_TRUE(Status::trippedSafetyBreaker("why").displayDescription().endsWith(
      "(why). Reverted to 100% native mouse input."));
  EXPECT_EQ(Status::notGranted().displayDescription(),
            "Corvane needs access to your input devices to intercept scroll wheels and extra mouse buttons.");
}

TEST_F(AccessibilityDesyncDetectorTest, RepeatedChecksOnlyMoveTheDate) {
  makeDetector();
  // The counters are attached after makeDetector, so signals sent while the detector is being
  // built are not counted.
  testing::SignalCounter status(detector.get(), &AccessibilityDesyncDetector::statusChanged);
  testing::SignalCounter date(detector.get(), &AccessibilityDesyncDetector::lastCheckDateChanged);
  // Time must move before each check, or the new date would equal the old one.
  sim.advance(1);
  detector->checkHealth();
  sim.advance(1);
  detector->checkHealth();
  EXPECT_EQ(status.count(), 0);
  EXPECT_EQ(date.count(), 2);
  EXPECT_EQ(detector->lastCheckDate(), sim.clock().currentDate());
}

TEST_F(AccessibilityDesyncDetectorTest, RepairReconnectsWhenTheUserGrantsAccess) {
  // The starting point is the worst case: no trust, the engine switched off by itself, the switch
  // off and the breaker tripped. A successful repair has to undo all four.
  setTrusted(false);
  tap.autoDisabled = true;
  settings.isEnabled.set(false);
  makeDetector();
  watchdog.tripCircuitBreaker("stalled");
  int completions = 0;
  int dismissals = 0;
  QObject::connect(&AppNotifications::shared(), &AppNotifications::dismissAccessibilityRepairSheet,
                   detector.get(), [&] { ++dismissals; });
  fakes.settingsWindow.repairSheet = true;

  // Clearing the breaker, stopping the tap and both tool calls happen within this call. The old
  // entry is reset before the settings open, so the user grants access to a fresh one.
  detector->performOneClickFix([&] { ++completions; });
  EXPECT_TRUE(detector->isRepairing());
  EXPECT_EQ(detector->status(), Status::repairing());
  EXPECT_FALSE(watchdog.isCircuitBreakerTripped());
  EXPECT_TRUE(tap.count("stop") >= 1);
  ASSERT_EQ(sim.simSystemTools().calls().size(), 2u);
  EXPECT_EQ(sim.simSystemTools().calls()[0].kind, Kind::resetAccessibilityPermission);
  EXPECT_EQ(sim.simSystemTools().calls()[1].kind, Kind::openAccessibilitySettings);
  sim.advance(0.3);

  // A second repair while this one runs does nothing, ever.
  int secondCompletions = 0;
  // The completion of an ignored call is dropped, not queued: secondCompletions is still 0 at the
  // end, after the first repair has finished.
  detector->performOneClickFix([&] { ++secondCompletions; });
  EXPECT_EQ(sim.simSystemTools().calls().size(), 2u);

  sim.advance(4.7);  // the user grants access 5 s in
  setTrusted(true);
  // Trust alone completes nothing; the repair notices it at its next check, within the 0.8 s that
  // follow.
  EXPECT_EQ(completions, 0);
  sim.advance(0.8);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(tap.isRunning());
  EXPECT_TRUE(settings.isEnabled());
  EXPECT_FALSE(tap.autoDisabled);
  EXPECT_FALSE(detector->isRepairing());
  EXPECT_EQ(detector->status(), Status::healthy());
  // Lets work queued for the current time run before the sheet and the dismissal are checked.
  sim.runDue();
  EXPECT_FALSE(fakes.settingsWindow.repairSheet);
  EXPECT_EQ(dismissals, 1);

  // Goes well past the repair's time limit, to show that no leftover check or timeout completes it
  // a second time.
  sim.advance(120);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(secondCompletions, 0);
  EXPECT_TRUE(logged("One-Click Fix succeeded: Input access reconnected."));
}

TEST_F(AccessibilityDesyncDetectorTest, RepairGivesUpOnTheFirstTickPastSixtySeconds) {
  // With an earlier grant on record, the repair that times out ends as a lost permission instead
  // of "not granted".
  defaults.setBool(AccessibilityHelper::kHasHadPermissionKey, true);
  setTrusted(false);
  makeDetector();
  int completions = 0;
  detector->performOneClickFix([&] { ++completions; });
  sim.advance(59.9);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(detector->isRepairing());
  // The clock goes from 59.9 s to 60.9 s, which leaves room for the check that notices the limit
  // has passed.
  sim.advance(1.0);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(detector->isRepairing());
  EXPECT_EQ(detector->status(),
            Status::desyncedGhostEntry(AccessibilityDesyncDetector::lostPermissionReason));
  EXPECT_FALSE(tap.isRunning());
  EXPECT_TRUE(logged("One-Click Fix poll timed out: Waiting for the user to grant access."));
  sim.advance(60);
  EXPECT_EQ(completions, 1);

  // A new repair may start once the last one ended, and works without a completion.
  detector->performOneClickFix();
  EXPECT_TRUE(detector->isRepairing());
}

// Nothing could be started to ask the user: the repair ends at once instead of after a minute of
// "Please confirm when Corvane asks".
TEST_F(AccessibilityDesyncDetectorTest, ARepairThatCannotStartTheSetupEndsAtOnce) {
  setTrusted(false);
  makeDetector();
  sim.simSystemTools().setSucceeds(false);
  int completions = 0;
  // The failure shows in two ways: the call returns false, and the completion has already run by
  // the time it returns.
  EXPECT_FALSE(detector->performOneClickFix([&] { ++completions; }));
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(detector->isRepairing());
  EXPECT_EQ(detector->status(), Status::notGranted());
  EXPECT_TRUE(logged("One-Click Fix could not start the input access setup."));
  // A wait left behind by the failed start would time out within these 61 s and complete again.
  sim.advance(61);
  EXPECT_EQ(completions, 1);
  sim.simSystemTools().setSucceeds(true);
  EXPECT_TRUE(detector->performOneClickFix());
  EXPECT_TRUE(detector->isRepairing());
}

}  // namespace
}  // namespace corvane
