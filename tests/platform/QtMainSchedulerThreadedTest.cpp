#include "platform/linux/QtMainScheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace corvane;

namespace {

// Turns the main loop until `done` holds or five seconds pass.
template <class Predicate>
bool turnUntil(Predicate done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > 5000) return false;
    QEventLoop loop;
    QTimer::singleShot(2, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

}  // namespace

// Tasks handed over from other threads run on the main thread, each thread's in the order it
// posted them; one whose context is gone, or that was cancelled from another thread before it
// ran, never runs.
TEST(QtMainSchedulerThreaded, TasksFromOtherThreadsRunOnTheMainThreadInOrderUnlessCancelledOrOrphaned) {
  QtMainScheduler scheduler;
  constexpr int kThreads = 4, kEach = 200;
  std::vector<std::vector<int>> ran(kThreads);  // main thread only
  std::atomic<int> offMain{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        scheduler.post([&, t, i] {
          if (QThread::currentThread() != QCoreApplication::instance()->thread()) ++offMain;
          ran[size_t(t)].push_back(i);
        });
    });
  for (std::thread& thread : threads) thread.join();

  bool cancelledRan = false, orphanRan = false;
  auto context = std::make_unique<QObject>();
  std::thread([&] {
    const MainScheduler::TaskId id = scheduler.postAfter(0.01, [&] { cancelledRan = true; });
    scheduler.cancel(id);
    scheduler.post([&] { orphanRan = true; }, context.get());
  }).join();
  context.reset();

  ASSERT_TRUE(turnUntil([&] {
    for (const auto& list : ran)
      if (list.size() < size_t(kEach)) return false;
    return true;
  }));
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(ran[size_t(t)][size_t(i)], i) << "thread " << t;
  EXPECT_EQ(offMain.load(), 0);
  // Past the cancelled task's time.
  bool later = false;
  scheduler.postAfter(0.05, [&] { later = true; });
  ASSERT_TRUE(turnUntil([&] { return later; }));
  EXPECT_FALSE(cancelledRan);
  EXPECT_FALSE(orphanRan);
}
