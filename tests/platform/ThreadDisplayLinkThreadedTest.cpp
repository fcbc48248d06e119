#include "platform/linux/ThreadDisplayLink.h"
#include "platform/sim/SimDisplays.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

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

// The owner's teardown: shutdown returns only after the frame under way, and no
// frame follows it, whether it is called from outside or from a frame.
TEST(ThreadDisplayLinkThreaded, ShutdownWaitsForTheFrameUnderWayAndEndsTheLinkForGood) {
  SimDisplays displays;
  displays.setDisplays({SimDisplays::make(1, QRectF(0, 0, 800, 600), 0, 0, 240)});
  ThreadDisplayLinkFactory factory(displays);

  std::atomic<int> frames{0};
  std::atomic<bool> started{false}, frameOver{false};
  std::unique_ptr<DisplayLink> link;
  link = factory.create([&] {
    ++frames;
    started = true;
    while (link->isRunning()) std::this_thread::yield();  // until shutdown is under way
    frameOver = true;
  });
  link->start();
  while (!started) std::this_thread::yield();
  link->shutdown();
  EXPECT_TRUE(frameOver);
  link->start();  // refused: the link is over
  EXPECT_FALSE(link->isRunning());
  link.reset();
  EXPECT_EQ(frames, 1);

  // The frame reaches its link through a pointer of its own: the test's
  // unique_ptr is written by the reset below while that frame may still run.
  std::atomic<int> selfFrames{0};
  std::atomic<DisplayLink*> self{nullptr};
  link = factory.create([&] {
    if (++selfFrames == 3) self.load()->shutdown();
  });
  self = link.get();
  link->start();
  while (selfFrames < 3) std::this_thread::yield();
  link.reset();  // joins the thread: every frame there was has run
  EXPECT_EQ(selfFrames, 3);
}
