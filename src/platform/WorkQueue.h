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
  // True when called from a task of this queue.
  virtual bool isCurrent() const = 0;
};

}  // namespace corvane
