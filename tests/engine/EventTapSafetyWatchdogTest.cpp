/*
 * Exercises a breaker that counts event-tap time-outs in a five-second window and pauses the
 * engine when the third one arrives. Tests drive it through a simulated clock, simulated power
 * events and a tap double that records its calls in order. Tripping takes effect in two stages:
 * the breaker's state, reason and diagnostic issue change at once, while stopping the tap and
 * switching the setting off wait until sim.runDue() runs the queued work. Sleep, wake and
 * restoring the native state are checked against the same recorded calls.
 */
#include "engine/EventTapSafetyWatchdog.h"

#include "engine/support/SafetyFixture.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

class EventTapSafetyWatchdogTest : public testing::SafetyFixture {
 public:
  // Records time-outs at the given seconds from now; the answers in order.
  std::vector<bool> timeoutsAt(std::initializer_list<double> times) {
    // Times must ascend, because they are offsets from one fixed start. The clock moves only by
    // the rest: {0, 2, 5} advances by 0, 2 and 3 seconds.
    std::vector<bool> answers;
    const double start = sim.clock().now();
    for (double t : times) {
      sim.advance(start + t - sim.clock().now());
      answers.push_back(watchdog.recordTimeout());
    }
    return answers;
  }
  int switchOffs = 0;
  // Only notifications that find the setting off are counted, so a repeated switch-off would show
  // as 2 while switching on adds nothing.
  QMetaObject::Connection switchWatch = settings.observe(
      SettingKey::isEnabled, &settings, [this] { switchOffs += settings.isEnabled() ? 0 : 1; });
};

TEST_F(EventTapSafetyWatchdogTest, ThirdTimeoutWithinFiveSecondsTrips) {
  struct Case {
    std::initializer_list<double> times;
    std::vector<bool> answers;
    int countAfter;
  };
  // In the last row the stamp at 0 is 6 s old when the third arrives, so only 5.5 and 6 remain and
  // the count is 2.
  const Case cases[] = {
      {{0, 2, 4}, {true, true, false}, 3},
      {{0, 2, 5}, {true, true, false}, 3},  // the window includes its edge
      {{0, 4, 10}, {true, true, true}, 1},  // at 10 s both earlier stamps are older than 5 s
      {{0, 5.5, 6}, {true, true, true}, 2},
  };
  for (const Case& c : cases) {
    // Stamps and the tripped state outlive a case; without the reset the next case would start
    // with them.
    watchdog.resetCircuitBreaker();
    EXPECT_EQ(timeoutsAt(c.times), c.answers);
    EXPECT_EQ(watchdog.timeoutCount(), c.countAfter);
    EXPECT_EQ(watchdog.isCircuitBreakerTripped(), !c.answers.back());
    EXPECT_EQ(watchdog.lastTimeoutDate(), sim.clock().currentDate());
  }
}

TEST_F(EventTapSafetyWatchdogTest, TripRecordsReasonIssueAndSwitchesTheEngineOffOnALaterTurn) {
  tap.start();
  timeoutsAt({0, 2});
  EXPECT_TRUE(logged("Event tap timeout detected (2/3). Cleanly re-enabling..."));
  // The clock has not moved since the second time-out, so the stamps are 0, 2 and 2 seconds, all
  // inside the window.
  EXPECT_FALSE(watchdog.recordTimeout());
  const QString reason = "Event tap timed out 3 times in 5s. Paused to prevent mouse stalling.";
  EXPECT_EQ(watchdog.circuitBreakerReason(), reason);
  EXPECT_TRUE(logged("Circuit breaker tripped: " + reason));
  ASSERT_EQ(fakes.diagnostics.issues.size(), 1u);
  const auto& issue = fakes.diagnostics.issues[0];
  EXPECT_EQ(issue.title, "Safety Circuit Breaker Tripped");
  EXPECT_EQ(issue.message, reason);
  EXPECT_EQ(issue.details, (QJsonObject{{"timeoutCount", 3}, {"windowSeconds", 5.0}}));
  EXPECT_FALSE(issue.logText);
  EXPECT_TRUE(settings.isEnabled()) << "the engine is switched off on a later turn";
  EXPECT_TRUE(tap.isRunning());

  sim.runDue();
  EXPECT_FALSE(settings.isEnabled());
  EXPECT_FALSE(tap.isRunning());
  EXPECT_EQ(healthChecks, 1);
  EXPECT_EQ(tap.calls.back(), "resetButtons");
}

TEST_F(EventTapSafetyWatchdogTest, TrippingTwiceActsOnce) {
  watchdog.tripCircuitBreaker("first");
  // The second trip comes before the queued work of the first has run, so the repeat must be
  // recognised from the breaker's own state and not from the setting, which is still on.
  watchdog.tripCircuitBreaker("second");
  sim.runDue();
  EXPECT_EQ(watchdog.circuitBreakerReason(), "first");
  EXPECT_EQ(fakes.diagnostics.issues.size(), 1u);
  EXPECT_EQ(switchOffs, 1);
  EXPECT_EQ(tap.count("stop"), 1);
}

TEST_F(EventTapSafetyWatchdogTest, ResetClearsTheBreakerAndAlwaysLogs) {
  watchdog.resetCircuitBreaker();
  EXPECT_EQ(logCount(DiagnosticLogLevel::info, "Watchdog"), 1);
  timeoutsAt({0, 1, 2});
  ASSERT_TRUE(watchdog.isCircuitBreakerTripped());
  watchdog.resetCircuitBreaker();
  EXPECT_FALSE(watchdog.isCircuitBreakerTripped());
  EXPECT_FALSE(watchdog.circuitBreakerReason());
  EXPECT_EQ(watchdog.timeoutCount(), 0);
  // The count grows by one for the second reset alone, so the trip in between adds no info entry
  // in this category.
  EXPECT_EQ(logCount(DiagnosticLogLevel::info, "Watchdog"), 2);
  EXPECT_TRUE(watchdog.recordTimeout()) << "counting starts over";
}

TEST_F(EventTapSafetyWatchdogTest, SleepStopsTheTapAndLeavesTheSwitch) {
  for (auto sleep : {&SimPowerEvents::sleep, &SimPowerEvents::sleepScreens}) {
    tap.start();
    // Drops the calls made by start(), so that front() is the first call the sleep causes.
    tap.calls.clear();
    (sim.simPowerEvents().*sleep)();
    EXPECT_FALSE(tap.isRunning());
    EXPECT_EQ(tap.calls.front(), "stop");
    EXPECT_EQ(tap.calls.back(), "resetButtons");
    EXPECT_TRUE(settings.isEnabled());
  }
}

TEST_F(EventTapSafetyWatchdogTest, WakeClearsTheTripAndRestartsAfterADelayOnlyWhenTrusted) {
  struct Case {
    void (SimPowerEvents::*wake)();
    bool trusted;
  };
  const Case cases[] = {
      {&SimPowerEvents::wake, true}, {&SimPowerEvents::wakeScreens, true}, {&SimPowerEvents::wake, false}};
  for (const Case& c : cases) {
    watchdog.tripCircuitBreaker("stalled");
    sim.runDue();
    ASSERT_FALSE(tap.isRunning());
    // Nothing in the loop switches the setting on again, so from the second case on it is already
    // off here.
    ASSERT_FALSE(settings.isEnabled());
    const int checks = healthChecks;
    setTrusted(c.trusted);

    (sim.simPowerEvents().*c.wake)();
    EXPECT_FALSE(watchdog.isCircuitBreakerTripped());
    EXPECT_FALSE(watchdog.circuitBreakerReason());
    EXPECT_EQ(watchdog.timeoutCount(), 0);
    sim.advance(0.79);
    EXPECT_FALSE(tap.isRunning());
    EXPECT_EQ(healthChecks, checks);
    // Completes the 0.8 s delay (0.79 + 0.01). The health check runs in every case; the tap comes
    // back only with trust.
    sim.advance(0.01);
    EXPECT_EQ(healthChecks, checks + 1);
    EXPECT_EQ(tap.isRunning(), c.trusted);
    EXPECT_FALSE(settings.isEnabled()) << "the switch stays off after a trip";
    tap.cleanDanglingTap();
    setTrusted(true);
  }
}

TEST_F(EventTapSafetyWatchdogTest, RestoreToNativeTakesTheTapDownAtOnce) {
  tap.start();
  // A second owner keeps the tap object alive, so its state can still be read after the manager
  // double has let go of it.
  const std::shared_ptr<EventTap> installed = tap.tap;
  tap.calls.clear();
  watchdog.restoreToNative();
  EXPECT_FALSE(installed->isEnabled());
  EXPECT_FALSE(installed->isValid());
  EXPECT_FALSE(tap.eventTap());
  EXPECT_EQ(tap.calls, (std::vector<std::string>{"detach", "clearTap", "resetButtons"}));
  EXPECT_TRUE(tap.isRunning()) << "the rest is left as is: the process is ending";
  EXPECT_TRUE(settings.isEnabled());

  tap.calls.clear();
  watchdog.restoreToNative();  // without a tap
  // With no tap to clear, clearTap drops out, but detaching and resetting the buttons still
  // happen.
  EXPECT_EQ(tap.calls, (std::vector<std::string>{"detach", "resetButtons"}));
}

}  // namespace
}  // namespace corvane
