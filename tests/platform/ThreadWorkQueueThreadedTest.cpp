#include "platform/linux/ThreadWorkQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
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

// The owner's teardown: shutdown drops what waits, refuses what comes and returns
// only once the running task is over.
TEST(ThreadWorkQueueThreaded, ShutdownWaitsForTheRunningTaskAndDropsTheRest) {
  ThreadWorkQueue queue("com.corvane.test.shutdown");
  std::atomic<bool> started{false}, finished{false}, waitingRan{false};
  std::atomic<WorkQueue::TaskId> refused{1};
  queue.async([&] {
    started = true;
    // Runs until the queue stops taking tasks, that is until shutdown is under way.
    while (queue.async([] {}) != 0) std::this_thread::yield();
    refused = queue.repeatEvery(0.001, [&] { waitingRan = true; });
    finished = true;
  });
  while (!started) std::this_thread::yield();
  queue.asyncAfter(0, [&] { waitingRan = true; });
  queue.shutdown();
  EXPECT_TRUE(finished);
  EXPECT_FALSE(waitingRan);
  EXPECT_EQ(refused, 0u);
  EXPECT_EQ(queue.async([&] { waitingRan = true; }), 0u);
  queue.shutdown();  // again: nothing left to do
  EXPECT_FALSE(waitingRan);
}

// A queue owned by something that its own task destroys: the thread must not
// touch the queue object once that task returns.
TEST(ThreadWorkQueueThreaded, DestroyedFromItsOwnTask) {
  std::mutex mutex;
  std::condition_variable done;
  int destroyed = 0;
  for (int i = 0; i < 50; ++i) {
    auto* queue = new ThreadWorkQueue("com.corvane.test.self");
    std::atomic<bool> go{false};
    queue->async([&, queue] {
      while (!go) std::this_thread::yield();  // until the next task is queued
      EXPECT_TRUE(queue->isCurrent());
      delete queue;
      std::lock_guard lock(mutex);
      ++destroyed;
      done.notify_one();
    });
    queue->async([] { ADD_FAILURE() << "a task dropped by the destructor ran"; });
    go = true;
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return destroyed == i + 1; });
  }
}
