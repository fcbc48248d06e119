#pragma once

#include "platform/TimerSource.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace corvane {

// Timers on a thread of their own, kept in slots reserved up front, so arming one allocates
// nothing while fewer than kSlots wait. The thread shares only the slots with the source, and
// sleeps without a timer to wait for.
class ThreadTimerSource : public TimerSource {
 public:
  explicit ThreadTimerSource(QString label);
  ~ThreadTimerSource() override;  // shutdown()

  QString label() const override { return label_; }
  TimerId after(double seconds, std::function<void()> fn) override;
  void cancel(TimerId id) override;
  void shutdown() override;

 private:
  using Clock = std::chrono::steady_clock;
  struct Timer {
    TimerId id = 0;  // 0: a free slot
    Clock::time_point due;
    std::function<void()> fn;
  };
  struct Core {
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Timer> timers;
    TimerId nextId = 1;
    bool stopping = false;
  };
  static void run(const std::shared_ptr<Core>& core);

  const QString label_;
  const std::shared_ptr<Core> core_;
  std::mutex joinMutex_;  // guards thread_ against two shutdowns at once
  std::thread thread_;
  const std::thread::id workerId_;
};

}  // namespace corvane
