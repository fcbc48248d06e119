#pragma once

#include "platform/TimerSource.h"
#include "platform/sim/SimTimeline.h"

#include <mutex>

namespace corvane {

// Timers on the simulated timeline: they fire when the test advances time, in due order with the
// main loop's and the queues' tasks.
class SimTimerSource : public TimerSource {
 public:
  SimTimerSource(SimTimeline& timeline, QString label) : timeline_(timeline), label_(std::move(label)) {}
  ~SimTimerSource() override { shutdown(); }

  QString label() const override { return label_; }
  TimerId after(double seconds, std::function<void()> fn) override {
    std::lock_guard lock(mutex_);
    if (stopped_) return 0;
    return timeline_.add(seconds, 0, std::move(fn), nullptr, this);
  }
  void cancel(TimerId id) override { timeline_.cancel(id); }
  // Tasks run on the thread that advances the timeline: none runs elsewhere.
  void shutdown() override {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    timeline_.cancelOwner(this);
  }
  int pendingTimers() const { return timeline_.pending(this); }

 private:
  SimTimeline& timeline_;
  QString label_;
  std::mutex mutex_;
  bool stopped_ = false;  // guarded by mutex_
};

}  // namespace corvane
