#pragma once

#include "platform/WorkQueue.h"
#include "platform/sim/SimTimeline.h"

#include <mutex>

namespace corvane {

// A serial queue on the simulated timeline: its tasks run when the test advances time.
class SimWorkQueue : public WorkQueue {
 public:
  SimWorkQueue(SimTimeline& timeline, QString label) : timeline_(timeline), label_(std::move(label)) {}
  // Its waiting tasks go with it.
  ~SimWorkQueue() override { shutdown(); }

  QString label() const override { return label_; }
  TaskId async(std::function<void()> fn) override { return add(0, 0, std::move(fn)); }
  TaskId asyncAfter(double seconds, std::function<void()> fn) override {
    return add(seconds, 0, std::move(fn));
  }
  TaskId repeatEvery(double seconds, std::function<void()> fn) override {
    return add(seconds, seconds > 0 ? seconds : 1e-9, std::move(fn));
  }
  void cancel(TaskId id) override { timeline_.cancel(id); }
  // Tasks run on the thread that advances the timeline, so none can be running
  // elsewhere: dropping the waiting ones is all there is to do.
  void shutdown() override {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    timeline_.cancelOwner(this);
  }
  bool isCurrent() const override { return SimTimeline::runningOwner() == this; }
  int pendingTasks() const { return timeline_.pending(this); }

 private:
  TaskId add(double delay, double interval, std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    if (stopped_) return 0;
    return timeline_.add(delay, interval, std::move(fn), nullptr, this);
  }

  SimTimeline& timeline_;
  QString label_;
  std::mutex mutex_;
  bool stopped_ = false;  // guarded by mutex_
};

}  // namespace corvane
