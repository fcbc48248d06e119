/*
 * Passes main-loop tasks to the shared timeline with this scheduler as their owner, which lets
 * pendingTasks() count them apart from the tasks of other owners.
 */
#pragma once

#include "platform/MainScheduler.h"
#include "platform/sim/SimTimeline.h"

namespace corvane {

class SimMainScheduler : public MainScheduler {
 public:
  explicit SimMainScheduler(SimTimeline& timeline) : timeline_(timeline) {}
  TaskId post(std::function<void()> fn, const QObject* context = nullptr) override {
    return timeline_.add(0, 0, std::move(fn), context, this);
  }
  TaskId postAfter(double seconds, std::function<void()> fn, const QObject* context = nullptr) override {
    return timeline_.add(seconds, 0, std::move(fn), context, this);
  }
  TaskId repeatEvery(double seconds, std::function<void()> fn, const QObject* context = nullptr) override {
    // The timeline takes interval 0 to mean once, so a zero or negative period becomes 1e-9 to
    // keep the task repeating.
    return timeline_.add(seconds, seconds > 0 ? seconds : 1e-9, std::move(fn), context, this);
  }
  void cancel(TaskId id) override { timeline_.cancel(id); }
  int pendingTasks() const { return timeline_.pending(this); }

 private:
  SimTimeline& timeline_;
};

}  // namespace corvane
