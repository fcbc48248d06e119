#include "platform/linux/ThreadTimerSource.h"

#include <gtest/gtest.h>

#include <algorithm>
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
// reserved for them all fire, the first armed first among equals; and none runs before its time.
// A timer is due from the moment it is armed, and a busy machine may stop this thread for a while
// between two calls: so the timers' thread is held while the others are armed, and the one armed
// out of due order is an hour out.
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
  bool released = false;  // guarded by fired.mutex
  timers.after(0, [&] {
    fired.add(0);
    std::unique_lock lock(fired.mutex);
    fired.changed.wait(lock, [&] { return released; });
  });
  ASSERT_TRUE(fired.waitFor(1));
  const TimerSource::TimerId last = arm(3600, 3);
  arm(0.01, 1);
  // Armed before 2 and as late: it fires first unless cancelled.
  const TimerSource::TimerId cancelled = arm(0.02, 99);
  arm(0.02, 2);
  timers.cancel(cancelled);
  timers.cancel(cancelled);  // twice: nothing
  timers.cancel(12345);      // unknown: nothing
  {
    std::lock_guard lock(fired.mutex);
    released = true;
  }
  fired.changed.notify_all();
  ASSERT_TRUE(fired.waitFor(3));
  {
    std::lock_guard lock(fired.mutex);
    EXPECT_EQ(fired.order, (std::vector<int>{0, 1, 2}));
  }
  EXPECT_TRUE(offCaller);
  EXPECT_FALSE(early);

  // With the one an hour out still waiting: more than the slots hold, first while the thread waits
  // for that one (the slots move under its wait), then due at once.
  const size_t many = TimerSource::kSlots + 10;
  std::vector<TimerSource::TimerId> later;
  for (size_t i = 0; i < many; ++i) later.push_back(arm(1800, int(1000 + i)));
  for (const TimerSource::TimerId id : later) timers.cancel(id);
  for (size_t i = 0; i < many; ++i) arm(0, int(100 + i));
  ASSERT_TRUE(fired.waitFor(3 + many));
  timers.cancel(last);
  std::lock_guard lock(fired.mutex);
  ASSERT_EQ(fired.order.size(), 3 + many);
  EXPECT_TRUE(std::is_sorted(fired.order.begin() + 3, fired.order.end()));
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
