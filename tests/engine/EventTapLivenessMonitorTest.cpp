#include "engine/EventTapLivenessMonitor.h"

#include "engine/TerminationSignalRelay.h"
#include "model/DiagnosticLogger.h"
#include "platform/sim/SimPlatform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <optional>
#include <vector>

namespace corvane {
namespace {

using Failure = EventTapLivenessMonitor::Failure;

class LivenessMonitorTest : public ::testing::Test {
 protected:
  LivenessMonitorTest() {
    monitor.setFailureHandler([this](const Failure& f) {
      failures.push_back(f);
      failureTimes.push_back(sim.clock().now());
    });
    tap = std::static_pointer_cast<SimEventTap>(
        sim.simEventTaps().createTap(EventTapLocation::hid, TapPlacement::headInsert, TapOptions::active,
                                     eventMaskBit(EventType::mouseMoved), [this](EventType, InputEvent&) {
                                       monitor.heartbeat();
                                       return TapVerdict::pass;
                                     }));
    tap->setEnabled(true);
  }

  // One pointer move from the user's hardware (reaching the tap unless it is silenced).
  void userMoves() { sim.simEventTaps().deliver(InputEvent(EventType::mouseMoved, QPointF(100, 100))); }

  SimPlatform sim;
  DiagnosticLogger log;
  EventTapLivenessMonitor monitor{sim, nullptr, &log};
  std::shared_ptr<SimEventTap> tap;
  std::vector<Failure> failures;
  std::vector<double> failureTimes;
};

// Each row runs 10 s of ticks after an attach, with an input pattern per tick.
TEST_F(LivenessMonitorTest, TickTable) {
  enum class Input { none, moves, keysOnly };
  struct Row {
    const char* name;
    bool silenced;  // callbacks stop arriving
    Input input;
    std::optional<SessionState> session;
    std::optional<Failure::Kind> expected;
  };
  const SessionState active{true, false}, locked{true, true}, away{false, false};
  const Row rows[] = {
      {"callbacks keep arriving, user moves", false, Input::moves, active, std::nullopt},
      {"callbacks keep arriving, user idle", false, Input::none, active, std::nullopt},
      {"no callbacks, user idle", true, Input::none, active, std::nullopt},
      {"no callbacks, keys only", true, Input::keysOnly, active, std::nullopt},
      {"no callbacks, user moves: stall", true, Input::moves, active, Failure::Kind::tapStalled},
      {"no callbacks, screen locked", true, Input::moves, locked, std::nullopt},
      {"no callbacks, session not on the console", true, Input::moves, away, std::nullopt},
      {"no callbacks, session unknown: stall", true, Input::moves, std::nullopt, Failure::Kind::tapStalled},
      {"partly known session: stall", true, Input::moves, SessionState{std::nullopt, false},
       Failure::Kind::tapStalled},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    failures.clear();
    failureTimes.clear();
    sim.simSessionInfo().setSession(row.session);
    tap->setEnabled(true);
    tap->setSilenced(row.silenced);
    monitor.attach(tap);
    const double attachedAt = sim.clock().now();
    // Input half-way between ticks: the idle time at each tick is 0.05 s.
    for (int i = 0; i < 100; ++i) {
      sim.advance(0.05);
      if (row.input == Input::moves) userMoves();
      if (row.input == Input::keysOnly) sim.simInputIdle().noteEvent(EventType::keyDown);
      sim.advance(0.05);
    }
    if (!row.expected) {
      EXPECT_TRUE(failures.empty());
      EXPECT_TRUE(monitor.isAttached());
    } else {
      ASSERT_EQ(failures.size(), 1u);
      EXPECT_EQ(failures[0].kind, *row.expected);
      // The first stall tick comes once the gap exceeds 4 s plus the idle time
      // (at 4.1 s), the failure two ticks later, with the lag measured then.
      EXPECT_NEAR(failureTimes[0] - attachedAt, 4.3, 1e-6);
      EXPECT_NEAR(failures[0].seconds, 4.25, 1e-6);
      EXPECT_FALSE(tap->isEnabled());
      EXPECT_FALSE(monitor.isAttached());
    }
    monitor.detach();
    sim.advance(0.1);
  }
}

TEST_F(LivenessMonitorTest, ARecoveringTapResetsTheStallCount) {
  tap->setSilenced(true);
  monitor.attach(tap);
  for (int i = 0; i < 42; ++i) {  // two stall ticks (at 4.1 s and 4.2 s)
    sim.advance(0.05);
    userMoves();
    sim.advance(0.05);
  }
  sim.advance(0.001);  // the tick due at 4.2 s, whatever the rounding of the steps
  EXPECT_EQ(monitor.consecutiveStallTicksForTesting(), 2);
  tap->setSilenced(false);
  sim.advance(0.05);
  userMoves();  // callbacks resume
  sim.advance(0.05);
  EXPECT_EQ(monitor.consecutiveStallTicksForTesting(), 0);
  EXPECT_TRUE(failures.empty());
}

TEST_F(LivenessMonitorTest, ADisabledOrInvalidTapOrLostTrustIsRevokedOnTheNextTick) {
  enum class Break { disabled, invalidated, untrusted };
  for (Break what : {Break::disabled, Break::invalidated, Break::untrusted}) {
    failures.clear();
    sim.simAccessibilityTrust().setTrusted(true);
    auto watched = std::static_pointer_cast<SimEventTap>(
        sim.simEventTaps().createTap(EventTapLocation::hid, TapPlacement::headInsert, TapOptions::active, 0,
                                     [](EventType, InputEvent&) { return TapVerdict::pass; }));
    watched->setEnabled(true);
    monitor.attach(watched);
    sim.advance(0.15);
    EXPECT_TRUE(failures.empty());
    if (what == Break::disabled) watched->setEnabled(false);
    if (what == Break::invalidated) watched->invalidate();
    if (what == Break::untrusted) sim.simAccessibilityTrust().setTrusted(false);
    sim.advance(0.1);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], Failure::permissionRevoked());
    EXPECT_FALSE(watched->isEnabled());
    EXPECT_FALSE(monitor.isAttached());
    sim.advance(1.0);  // idle: the timer is gone
    EXPECT_EQ(failures.size(), 1u);
  }
  EXPECT_EQ(log.entries().back().message,
            QStringLiteral("Event tap force-detached off-main: permissionRevoked"));
  EXPECT_EQ(log.entries().back().category, QStringLiteral("LivenessMonitor"));
}

// A time-out disables the tap; its owner hears of it on the main thread, on a busy machine late,
// and enables the tap again later still. All that while the tap is a timed-out one, never a
// revoked permission, however long the main thread takes. A tap switched off otherwise, or
// untrusted meanwhile, is one.
TEST_F(LivenessMonitorTest, ATimedOutTapIsNoRevokedPermissionHoweverLateItsOwnerHearsOfIt) {
  monitor.attach(tap);
  sim.advance(0.15);
  sim.simEventTaps().timeOut(*tap, false);  // the input thread gave up; the main thread is yet to hear
  sim.advance(10.0);
  sim.simEventTaps().tellTimedOut(*tap);
  sim.advance(10.0);
  EXPECT_TRUE(failures.empty());
  tap->setEnabled(true);  // the owner's re-enable, 20 s late
  sim.advance(1.0);
  EXPECT_TRUE(failures.empty());
  EXPECT_TRUE(monitor.isAttached());

  tap->setEnabled(false);
  sim.advance(EventTapLivenessMonitor::kQuietTickInterval + 0.1);  // the desktop is quiet: the next tick
  ASSERT_EQ(failures.size(), 1u) << "a tap switched off, not for a time-out";
  EXPECT_EQ(failures[0], Failure::permissionRevoked());

  failures.clear();
  tap->setEnabled(true);
  monitor.attach(tap);
  sim.advance(0.15);
  sim.simEventTaps().timeOut(*tap, false);
  sim.simAccessibilityTrust().setTrusted(false);
  sim.advance(0.1);
  ASSERT_EQ(failures.size(), 1u) << "lost trust is not waited out";
  EXPECT_EQ(failures[0], Failure::permissionRevoked());
}

// SIGTERM's handler switches the tap off at once and the main thread detaches it on its way out:
// a tick between the two sees a process ending, not a revoked permission.
TEST_F(LivenessMonitorTest, ATapTheEndingSignalSwitchedOffIsNoRevokedPermission) {
  monitor.attach(tap);
  sim.advance(0.15);
  ASSERT_TRUE(TerminationSignalRelay::install({}, [](int) {}));
  ASSERT_EQ(::raise(SIGTERM), 0);
  EXPECT_TRUE(TerminationSignalRelay::ending());
  tap->setEnabled(false);  // as the handler's signal-safe switch-off does
  sim.advance(1.0);
  TerminationSignalRelay::uninstall();
  EXPECT_TRUE(failures.empty());
  EXPECT_TRUE(log.entries().empty() || !log.entries().back().message.contains("force-detached"));
  EXPECT_FALSE(TerminationSignalRelay::ending());
}

TEST_F(LivenessMonitorTest, DetachStopsTheTimerAndAttachingTwiceRunsOneTimer) {
  const auto queueTasks = [this] { return sim.timeline().pending() - sim.simMainScheduler().pendingTasks(); };
  monitor.attach(tap);
  monitor.attach(tap);
  sim.advance(0.05);
  EXPECT_EQ(queueTasks(), 1);
  const uint64_t ticks = monitor.tickCount();
  sim.advance(1.0);
  EXPECT_EQ(monitor.tickCount() - ticks, 10u);

  monitor.detach();
  sim.advance(1.0);
  EXPECT_EQ(queueTasks(), 0);
  EXPECT_FALSE(monitor.isAttached());
}

// An idle desktop wakes the monitor every few seconds only, and what it must catch is still caught
// in time: a stall that starts after the quiet spell, a tap switched off.
TEST_F(LivenessMonitorTest, AQuietDesktopIsCheckedEveryFewSecondsAndStillCaughtInTime) {
  const double quietTick = EventTapLivenessMonitor::kQuietTickInterval;
  auto userMovesFor = [this](double seconds) {
    for (int i = 0; i < int(std::lround(seconds * 10)); ++i) {
      sim.advance(0.05);
      userMoves();
      sim.advance(0.05);
    }
  };
  monitor.attach(tap);
  sim.advance(quietTick + 1);  // neither callbacks nor input since the attach
  uint64_t ticks = monitor.tickCount();
  sim.advance(60);
  EXPECT_NEAR(double(monitor.tickCount() - ticks), 60 / quietTick, 1.0);

  // The user comes back: once noticed, quick ticks again.
  userMovesFor(quietTick + 0.5);
  ticks = monitor.tickCount();
  userMovesFor(1);
  EXPECT_NEAR(double(monitor.tickCount() - ticks), 10, 1.0);
  EXPECT_TRUE(failures.empty());

  // The callback hangs during a quiet spell; the user moves afterwards.
  sim.advance(30);
  tap->setSilenced(true);
  const double movedAt = sim.clock().now();
  userMovesFor(quietTick + 1);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].kind, Failure::Kind::tapStalled);
  EXPECT_LE(failureTimes[0] - movedAt, quietTick + 3 * EventTapLivenessMonitor::kTickInterval + 1e-6);

  // A tap switched off after a quiet spell, not for a time-out: caught at the next quiet tick.
  failures.clear();
  tap->setSilenced(false);
  tap->setEnabled(true);
  monitor.attach(tap);
  sim.advance(quietTick + 30);
  tap->setEnabled(false);
  sim.advance(quietTick + 0.1);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0], Failure::permissionRevoked());
}

TEST_F(LivenessMonitorTest, AttachGivesAFreshHeartbeat) {
  sim.advance(100);
  monitor.attach(tap);
  EXPECT_EQ(monitor.lastCallbackUptimeNanos(), uint64_t(sim.clock().now() * 1e9));
}

TEST(LivenessFailure, TextAndEquality) {
  EXPECT_EQ(Failure::tapStalled(4.5).toString(), QStringLiteral("tapStalled(seconds: 4.5)"));
  EXPECT_EQ(Failure::permissionRevoked().toString(), QStringLiteral("permissionRevoked"));
  EXPECT_EQ(Failure::tapStalled(4.5), Failure::tapStalled(4.5));
  EXPECT_FALSE(Failure::tapStalled(4.5) == Failure::tapStalled(4.6));
  EXPECT_FALSE(Failure::tapStalled(0) == Failure::permissionRevoked());
}

}  // namespace
}  // namespace corvane
