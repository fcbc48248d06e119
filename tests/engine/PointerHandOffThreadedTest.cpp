#include "engine/PointerHandOff.h"

#include "platform/sim/SimPlatform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace corvane {
namespace {

// An input thread posts positions while the main thread runs its queue: the main thread sees
// them in order, never one twice, ends on the last, and is never asked for more than one turn
// per batch it has not yet run.
TEST(PointerHandOffThreadedTest, TheMainThreadGetsTheLatestPositionOnceAndInOrder) {
  SimPlatform platform;
  QObject context;
  std::vector<double> seen;
  PointerHandOff handOff(platform.mainScheduler(), &context, [&](QPointF at) { seen.push_back(at.x()); });
  constexpr int kPositions = 20000;
  std::atomic<bool> done{false};
  std::thread input([&] {
    for (int i = 1; i <= kPositions; ++i) handOff.post(QPointF(i, 0));
    done = true;
  });
  int maxPending = 0;
  while (!done.load()) {
    maxPending = std::max(maxPending, platform.simMainScheduler().pendingTasks());
    platform.runDue();
  }
  input.join();
  maxPending = std::max(maxPending, platform.simMainScheduler().pendingTasks());
  platform.runDue();
  EXPECT_LE(maxPending, 1);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), kPositions);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
  EXPECT_EQ(platform.simMainScheduler().pendingTasks(), 0);
}

// A stalled main thread gets the one latest position; a flush before queued work delivers it
// first, and a discard drops it.
TEST(PointerHandOffThreadedTest, AStalledMainThreadGetsOnlyTheLastPosition) {
  SimPlatform platform;
  QObject context;
  std::vector<QPointF> seen;
  PointerHandOff handOff(platform.mainScheduler(), &context, [&](QPointF at) { seen.push_back(at); });
  std::thread([&] {
    for (int i = 0; i < 100; ++i) handOff.post(QPointF(i, -i));
  }).join();
  EXPECT_EQ(platform.simMainScheduler().pendingTasks(), 1);
  platform.runDue();
  EXPECT_EQ(seen, std::vector<QPointF>{QPointF(99, -99)});

  std::thread([&] { handOff.post(QPointF(5, 5)); }).join();
  handOff.flush();
  platform.runDue();  // the queued turn finds nothing left
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen.back(), QPointF(5, 5));

  std::thread([&] { handOff.post(QPointF(7, 7)); }).join();
  handOff.discard();
  platform.runDue();
  EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
}  // namespace corvane
