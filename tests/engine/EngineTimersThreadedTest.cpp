// The race a held button's release runs against its hold timer: the timer's thread may already be
// on its way into the strand when the release, under the strand, cancels the timer.
#include "engine/EngineStrand.h"
#include "engine/EngineTimers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace corvane {
namespace {

// A timer source whose tasks the test fires itself, on the thread it likes; cancel forgets
// nothing, as a source whose thread already took the task could not.
class ManualTimerSource : public TimerSource {
 public:
  QString label() const override { return QStringLiteral("manual"); }
  TimerId after(double, std::function<void()> fn) override {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(fn));
    return tasks_.size();
  }
  void cancel(TimerId) override {}
  void shutdown() override {}
  std::function<void()> task(TimerId id) {
    std::lock_guard lock(mutex_);
    return tasks_.at(id - 1);
  }
  size_t count() {
    std::lock_guard lock(mutex_);
    return tasks_.size();
  }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> tasks_;
};

TEST(EngineTimersThreaded, ATimerCancelledUnderTheStrandNeverRunsAfterItEvenWhenAlreadyDue) {
  auto owned = std::make_unique<ManualTimerSource>();
  ManualTimerSource& source = *owned;
  EngineTimers timers(std::move(owned));
  std::atomic<int> ran{0};
  for (int round = 0; round < 200; ++round) {
    std::function<void()> due;
    std::atomic<bool> started{false};
    std::thread firing;
    {
      const auto strand = EngineStrand::lock();  // the release's
      const EngineTimers::TimerId id = timers.after(0.1, [&] { ++ran; });
      due = source.task(source.count());
      firing = std::thread([&] {
        started = true;
        due();  // waits for the strand
      });
      while (!started.load()) std::this_thread::yield();
      timers.cancel(id);
    }
    firing.join();
  }
  EXPECT_EQ(ran.load(), 0);

  // A stale task of a cancelled timer never runs the timer that took its slot.
  EngineTimers::TimerId first, second;
  {
    const auto strand = EngineStrand::lock();
    first = timers.after(0.1, [&] { ran += 100; });
    timers.cancel(first);
    second = timers.after(0.1, [&] { ++ran; });
  }
  EXPECT_NE(first, second);
  const size_t secondTask = source.count();
  std::thread([&] { source.task(secondTask - 1)(); }).join();
  EXPECT_EQ(ran.load(), 0);
  std::thread([&] { source.task(secondTask)(); }).join();
  EXPECT_EQ(ran.load(), 1);
  std::thread([&] { source.task(secondTask)(); }).join();  // fired once only
  EXPECT_EQ(ran.load(), 1);
}

}  // namespace
}  // namespace corvane
