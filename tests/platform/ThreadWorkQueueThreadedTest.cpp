#include "platform/linux/ThreadWorkQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

using namespace corvane;

// Runs for real on its own thread; waits on completion, never on time.
TEST(ThreadWorkQueueThreaded, RunsTasksSeriallyInOrderOffTheCallingThread) {
  ThreadWorkQueue queue("com.corvane.test");
  std::mutex mutex;
  std::condition_variable done;
  std::vector<int> order;
  std::atomic<bool> onQueue{true};
  for (int i = 0; i < 100; ++i) {
    queue.async([&, i] {
      onQueue = onQueue && queue.isCurrent();
      std::lock_guard lock(mutex);
      order.push_back(i);
      if (order.size() == 100) done.notify_one();
    });
  }
  std::unique_lock lock(mutex);
  done.wait(lock, [&] { return order.size() == 100; });
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
  EXPECT_TRUE(onQueue);
  EXPECT_FALSE(queue.isCurrent());
}

TEST(ThreadWorkQueueThreaded, RepeatingTaskStopsWhenCancelledFromItself) {
  ThreadWorkQueue queue("com.corvane.test.repeat");
  std::mutex mutex;
  std::condition_variable done;
  int ticks = 0;
  WorkQueue::TaskId id = 0;
  {
    std::lock_guard lock(mutex);
    id = queue.repeatEvery(0.001, [&] {
      std::lock_guard inner(mutex);
      if (++ticks == 5) {
        queue.cancel(id);
        done.notify_one();
      }
    });
  }
  std::unique_lock lock(mutex);
  done.wait(lock, [&] { return ticks >= 5; });
  EXPECT_EQ(ticks, 5);
}
