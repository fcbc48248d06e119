#pragma once

#include "platform/WorkQueue.h"
#include "platform/sim/SimTimeline.h"

namespace corvane {

// A serial queue on the simulated timeline: its tasks run when the test advances time.
class SimWorkQueue : public WorkQueue {
 public:
  SimWorkQueue(SimTimeline& timeline, QString label) : timeline_(timeline), label_(std::move(label)) {}
  QString label() const override { return label_; }
  TaskId async(std::function<void()> fn) override {
    return timeline_.add(0, 0, std::move(fn), nullptr, this);
  }
  TaskId asyncAfter(double seconds, std::function<void()> fn) override {
    return timeline_.add(seconds, 0, std::move(fn), nullptr, this);
  }
  TaskId repeatEvery(double seconds, std::function<void()> fn) override {
    return timeline_.add(seconds, seconds > 0 ? seconds : 1e-9, std::move(fn), nullptr, this);
  }
  void cancel(TaskId id) override { timeline_.cancel(id); }
  bool isCurrent() const override { return SimTimeline::runningOwner() == this; }
  int pendingTasks() const { return timeline_.pending(this); }

 private:
  SimTimeline& timeline_;
  QString label_;
};

}  // namespace corvane
