#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace corvane {

// A serial queue: tasks run one at a time, in order, off the main thread.
class WorkQueue {
 public:
  using TaskId = uint64_t;
  virtual ~WorkQueue() = default;

  virtual QString label() const = 0;
  virtual TaskId async(std::function<void()> fn) = 0;
  virtual TaskId asyncAfter(double seconds, std::function<void()> fn) = 0;
  virtual TaskId repeatEvery(double seconds, std::function<void()> fn) = 0;
  virtual void cancel(TaskId id) = 0;
  // Drops the waiting tasks, refuses new ones (their id is 0) and returns once no
  // task of this queue runs any more; called from one of its own tasks, it returns
  // at once and the queue ends after that task. An owner calls it first when it
  // goes away, so no task can reach a member that is being destroyed. Idempotent.
  virtual void shutdown() = 0;
  // True when called from a task of this queue.
  virtual bool isCurrent() const = 0;
};

}  // namespace corvane
