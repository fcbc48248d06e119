#include "platform/linux/ThreadTimerSource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

using namespace corvane;

namespace {

// What the timers did, waited for on completion, never on time.
struct Fired {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<int> order;
  void add(int i) {
    std::lock_guard lock(mutex);
    order.push_back(i);
    changed.notify_all();
  }
  bool waitFor(size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return order.size() >= count; });
  }
};

}  // namespace

// Due order, not arming order; a cancelled timer never fires; more timers at once than the slots
// reserved for them all fire; and none runs before its time.
TEST(ThreadTimerSourceThreaded, FiresInDueOrderOffTheCallingThreadAndDropsCancelledTimers) {
  ThreadTimerSource timers("com.corvane.test.timers");
  Fired fired;
  std::atomic<bool> offCaller{true};
  const auto caller = std::this_thread::get_id();
  const auto start = std::chrono::steady_clock::now();
  std::atomic<bool> early{false};
  auto arm = [&](double seconds, int i) {
    return timers.after(seconds, [&, seconds, i] {
      offCaller = offCaller && std::this_thread::get_id() != caller;
      if (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds)) early = true;
      fired.add(i);
    });
  };
  arm(0.03, 3);
  arm(0.01, 1);
  const TimerSource::TimerId cancelled = arm(0.02, 99);
  arm(0.02, 2);
  timers.cancel(cancelled);
  timers.cancel(cancelled);  // twice: nothing
  timers.cancel(12345);      // unknown: nothing
  ASSERT_TRUE(fired.waitFor(3));
  EXPECT_EQ(fired.order, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(offCaller);
  EXPECT_FALSE(early);

  const size_t many = TimerSource::kSlots + 10;
  for (size_t i = 0; i < many; ++i) arm(0, int(100 + i));
  ASSERT_TRUE(fired.waitFor(3 + many));
  std::lock_guard lock(fired.mutex);
  EXPECT_EQ(fired.order.size(), 3 + many);
}

// The owner's teardown: shutdown drops what waits, refuses what comes, and may be called from a
// timer's own task.
TEST(ThreadTimerSourceThreaded, ShutdownDropsWaitingTimersAndRefusesNewOnes) {
  Fired fired;
  {
    ThreadTimerSource timers("com.corvane.test.timers.shutdown");
    timers.after(60, [&] { fired.add(1); });
    timers.after(0, [&] {
      timers.shutdown();  // from its own task: returns at once
      fired.add(0);
    });
    ASSERT_TRUE(fired.waitFor(1));
    EXPECT_EQ(timers.after(0, [&] { fired.add(2); }), 0u);
  }
  std::lock_guard lock(fired.mutex);
  EXPECT_EQ(fired.order, std::vector<int>{0});
}
