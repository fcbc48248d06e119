#include "platform/linux/ThreadDisplayLink.h"
#include "platform/sim/SimDisplays.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace corvane;
using namespace std::chrono_literals;

namespace {
// Counts frames and lets the test wait (bounded) for a number of them.
struct FrameCounter {
  std::mutex mutex;
  std::condition_variable cv;
  int frames = 0;
  void tick() {
    std::lock_guard lock(mutex);
    ++frames;
    cv.notify_all();
  }
  bool waitFor(int n) {
    std::unique_lock lock(mutex);
    return cv.wait_for(lock, 5s, [&] { return frames >= n; });
  }
  int count() {
    std::lock_guard lock(mutex);
    return frames;
  }
};
}  // namespace

TEST(ThreadDisplayLinkThreaded, TicksAtTheDisplayRateUntilStoppedFromItsOwnFrame) {
  SimDisplays displays;
  displays.setDisplays({SimDisplays::make(7, QRectF(0, 0, 800, 600), 0, 0, 240)});
  ThreadDisplayLinkFactory factory(displays);
  FrameCounter counter;
  std::unique_ptr<DisplayLink> link;
  std::atomic<int> seen{0};
  link = factory.create([&] {
    if (seen.fetch_add(1) + 1 == 5) link->stop();
    counter.tick();
  });
  ASSERT_TRUE(link);
  EXPECT_EQ(link->display(), 7u);
  EXPECT_EQ(static_cast<ThreadDisplayLink*>(link.get())->interval(), std::chrono::nanoseconds(4'166'666));

  const auto start = std::chrono::steady_clock::now();
  link->start();
  ASSERT_TRUE(counter.waitFor(5));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, 5 * 4'166'666ns - 1ms);  // frames keep the display's cadence
  EXPECT_FALSE(link->isRunning());
  EXPECT_EQ(counter.count(), 5);

  // Restarting works; destroying a running link stops and joins its thread.
  link->start();
  ASSERT_TRUE(counter.waitFor(7));
  link.reset();
}

TEST(ThreadDisplayLinkThreaded, FollowsAnotherDisplaysRateAndFailsWithoutDisplays) {
  SimDisplays displays;
  displays.setDisplays({SimDisplays::make(1, QRectF(0, 0, 800, 600)),
                        SimDisplays::make(2, QRectF(800, 0, 800, 600), 0, 0, 120)});
  ThreadDisplayLinkFactory factory(displays);
  auto link = factory.create([] {});
  auto* thread = static_cast<ThreadDisplayLink*>(link.get());
  EXPECT_EQ(thread->interval(), std::chrono::nanoseconds(16'666'666));
  link->setDisplay(2);
  EXPECT_EQ(link->display(), 2u);
  EXPECT_EQ(thread->interval(), std::chrono::nanoseconds(8'333'333));

  displays.setDisplays({});
  EXPECT_EQ(factory.create([] {}), nullptr);
}
