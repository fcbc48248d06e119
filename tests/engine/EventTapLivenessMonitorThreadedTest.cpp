#include "engine/EventTapLivenessMonitor.h"

#include "model/DiagnosticLogger.h"
#include "platform/linux/ThreadWorkQueue.h"
#include "platform/sim/SimPlatform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace corvane {
namespace {

// The tap callback's heartbeat, attach and detach on this thread race the
// monitor's ticks on its real queue thread (run under ThreadSanitizer).
TEST(LivenessMonitorThreaded, HeartbeatAgainstTheLivenessThread) {
  SimPlatform sim;
  DiagnosticLogger log;
  EventTapLivenessMonitor monitor(sim, std::make_unique<ThreadWorkQueue>(QStringLiteral("liveness-test")),
                                  &log, 0.0005);
  int failures = 0;
  monitor.setFailureHandler([&](const EventTapLivenessMonitor::Failure&) { ++failures; });
  auto tap = sim.simEventTaps().createTap(EventTapLocation::hid, TapPlacement::headInsert, TapOptions::active,
                                          0, [](EventType, InputEvent&) { return TapVerdict::pass; });
  tap->setEnabled(true);
  monitor.attach(tap);

  // Heartbeats keep the tap alive while time moves; for a quarter of the ticks
  // they stop while the user moves, so the queue takes the stall path and fails
  // the tap from its thread.
  const uint64_t target = monitor.tickCount() + 400;
  uint64_t lastAttach = 0;
  while (monitor.tickCount() < target) {
    if ((monitor.tickCount() / 20) % 4 == 3) {
      sim.simClock().advance(0.01);
      sim.simInputIdle().noteEvent(EventType::mouseMoved);
    } else {
      sim.simClock().advance(0.001);
      monitor.heartbeat();
    }
    // Re-attach now and then, and after every failure (which detaches).
    if (!monitor.isAttached() || monitor.tickCount() >= lastAttach + 50) {
      lastAttach = monitor.tickCount();
      tap->setEnabled(true);
      monitor.detach();
      monitor.attach(tap);
    }
    sim.runDue();  // failure reports the queue posted to the main loop
  }
  monitor.detach();
  EXPECT_GE(monitor.tickCount(), target);
}

// Each monitor goes away while its queue may still be stopping the timer that the
// detach asked it to stop, or ticking: no task of the queue may reach a member
// that is already gone.
TEST(LivenessMonitorThreaded, DestroyedWhileItsQueueStopsTheTimer) {
  SimPlatform sim;
  DiagnosticLogger log;
  auto tap = sim.simEventTaps().createTap(EventTapLocation::hid, TapPlacement::headInsert, TapOptions::active,
                                          0, [](EventType, InputEvent&) { return TapVerdict::pass; });
  tap->setEnabled(true);
  for (int i = 0; i < 100; ++i) {
    EventTapLivenessMonitor monitor(
        sim, std::make_unique<ThreadWorkQueue>(QStringLiteral("liveness-teardown")), &log, 0.0001);
    monitor.attach(tap);
    monitor.heartbeat();
    // The timer runs: after the detach, a tick finds no tap and stops it too.
    while (monitor.tickCount() == 0) std::this_thread::yield();
    monitor.detach();
  }
  EXPECT_TRUE(tap->isEnabled());  // a monitor going away never fails the tap
}

}  // namespace
}  // namespace corvane
