/*
 * Runs 200 raise requests against jobs on a real worker thread and checks that requests keep being
 * accepted and that the busy flag ends up clear.
 */
#include "engine/WindowRaiser.h"

#include "engine/support/RecordingEngineServices.h"
#include "platform/linux/ThreadWorkQueue.h"
#include "platform/sim/SimPlatform.h"
#include "support/RunningApplications.h"

#include <gtest/gtest.h>

#include <thread>

namespace corvane {
namespace {

// Requests on this thread race the jobs on the raiser's own thread over the lock.
TEST(WindowRaiserThreadedTest, RequestsAndJobsShareTheLockSafely) {
  constexpr int32_t kFront = 10;
  constexpr int32_t kBack = 20;
  SimPlatform sim;
  testing::RecordingEngineServices fakes;
  sim.desktop().addApplication(testapps::runningApplication(kFront, "org.example.Front"));
  sim.desktop().addApplication(testapps::runningApplication(kBack, "org.example.Back"));
  sim.desktop().addWindow(kFront, QRectF(600, 100, 400, 300));
  sim.desktop().addWindow(kBack, QRectF(100, 100, 400, 300));
  sim.desktop().setFrontmostPid(kFront);
  WindowRaiser raiser(sim, EngineServices::shared(), {}, std::make_unique<ThreadWorkQueue>("raiser-test"));
  int accepted = 0;
  for (int i = 0; i < 200; ++i) {
    // 0.3 s exceeds the 0.25 s throttle, so a refused request here means that a job was still
    // running.
    sim.simClock().advance(0.3);
    const double before = raiser.lastRaiseTime();
    raiser.raiseWindowUnderCursor(i % 2 ? QPointF(150, 150) : QPointF(700, 150));
    if (raiser.lastRaiseTime() != before) ++accepted;
    // Waiting after every third request leaves the raiser idle for the next one. That makes the
    // requests at i = 1, 4, ... 199 certain to be accepted, 67 in all, which is why more than 60
    // can be expected whatever the timing.
    if (i % 3 == 0)
      while (raiser.isRaising()) std::this_thread::yield();
  }
  while (raiser.isRaising()) std::this_thread::yield();
  sim.runDue();
  EXPECT_GT(accepted, 60);
  EXPECT_FALSE(raiser.isRaising());
}

}  // namespace
}  // namespace corvane
