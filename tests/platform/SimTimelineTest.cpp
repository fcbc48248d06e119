/*
 * Checks that the main scheduler, the work queues and the clock share one simulated timeline.
 * Posting only queues a task; it runs on the test's own thread when advance or runDue reaches its
 * due time. advance runs what falls due within its span in due order, shows each task its own due
 * time on the clock, and leaves the clock at the end of the span. Cancelling, a destroyed context
 * object and a queue that is shut down or destroyed all take tasks off that timeline.
 */
#include "platform/sim/SimPlatform.h"

#include <gtest/gtest.h>

#include <QObject>

#include <memory>
#include <vector>

using namespace corvane;

TEST(SimTimeline, RunsMainAndQueueTasksInDueOrderAndMovesTheClock) {
  SimPlatform platform;
  auto queue = platform.makeWorkQueue("test");
  std::vector<std::pair<int, double>> ran;
  const double start = platform.clock().now();
  // The labels 0 to 3 give the due order. The tasks are added as 3, 1, 0, 2 and from two
  // schedulers, so neither the order of adding nor the owner can produce the result.
  platform.mainScheduler().postAfter(0.3, [&] { ran.push_back({3, platform.clock().now() - start}); });
  queue->asyncAfter(0.1, [&] { ran.push_back({1, platform.clock().now() - start}); });
  platform.mainScheduler().post([&] { ran.push_back({0, platform.clock().now() - start}); });
  queue->asyncAfter(0.2, [&] { ran.push_back({2, platform.clock().now() - start}); });

  platform.advance(0.25);
  ASSERT_EQ(ran.size(), 3u);
  EXPECT_EQ(ran[0].first, 0);
  EXPECT_NEAR(ran[1].second, 0.1, 1e-9);
  EXPECT_NEAR(ran[2].second, 0.2, 1e-9);
  // The last task ran at 0.2, but the clock goes on to the full 0.25.
  EXPECT_NEAR(platform.clock().now() - start, 0.25, 1e-9);
  platform.advance(1);
  ASSERT_EQ(ran.size(), 4u);
  // The advance ends at 1.25, yet the task saw 0.3, its own due time.
  EXPECT_NEAR(ran[3].second, 0.3, 1e-9);
}

TEST(SimTimeline, RepeatingTaskCanCancelItselfAndContextGuardsTasks) {
  SimPlatform platform;
  int ticks = 0;
  MainScheduler::TaskId id = 0;
  id = platform.mainScheduler().repeatEvery(0.1, [&] {
    // id is captured by reference because it is assigned only after the lambda is made. Cancelling
    // from inside the third tick prevents the rest of the ticks that fit in one second.
    if (++ticks == 3) platform.mainScheduler().cancel(id);
  });
  platform.advance(1.0);
  EXPECT_EQ(ticks, 3);

  bool ran = false;
  auto context = std::make_unique<QObject>();
  platform.mainScheduler().postAfter(
      0.1, [&] { ran = true; }, context.get());
  // The context dies before the task is due, so the task is dropped and must not stay behind as
  // pending either.
  context.reset();
  platform.advance(1.0);
  EXPECT_FALSE(ran);
  EXPECT_EQ(platform.simMainScheduler().pendingTasks(), 0);
}

TEST(SimTimeline, QueueKnowsWhenItsTaskRuns) {
  SimPlatform platform;
  auto queue = platform.makeWorkQueue("q");
  bool inside = false;
  queue->async([&] { inside = queue->isCurrent(); });
  EXPECT_FALSE(queue->isCurrent());
  platform.runDue();
  EXPECT_TRUE(inside);
}

// As on a real queue, nothing of a queue runs once it is shut down or gone, a
// repeating task that shuts its own queue down included; other owners keep theirs.
TEST(SimTimeline, QueueShutdownAndDestructionDropItsTasks) {
  SimPlatform platform;
  auto queue = platform.makeWorkQueue("q");
  auto other = platform.makeWorkQueue("other");
  int ticks = 0, ran = 0, othersRan = 0;
  queue->repeatEvery(0.1, [&] {
    // The ticks fall at 0.1 and 0.2. Shutting down in the second ends the repetition and drops the
    // task waiting for 0.5.
    if (++ticks == 2) queue->shutdown();
  });
  queue->asyncAfter(0.5, [&] { ++ran; });
  other->asyncAfter(0.5, [&] { ++othersRan; });
  platform.advance(1.0);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(ran, 0);
  // A queue that is shut down takes no work and returns task id 0.
  EXPECT_EQ(queue->async([&] { ++ran; }), 0u);

  auto gone = platform.makeWorkQueue("gone");
  gone->asyncAfter(0.1, [&] { ++ran; });
  gone.reset();
  // Due at the same moment as the dropped task, which shows that tasks are dropped by owner, not
  // by time.
  other->asyncAfter(0.1, [&] { ++othersRan; });
  platform.advance(1.0);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(othersRan, 2);
}

TEST(SimClock, DateFollowsMonotonicTime) {
  SimPlatform platform;
  const QDateTime before = platform.clock().currentDate();
  platform.advance(2.5);
  // 2.5 simulated seconds are exactly 2500 ms of calendar time.
  EXPECT_EQ(before.msecsTo(platform.clock().currentDate()), 2500);
}
