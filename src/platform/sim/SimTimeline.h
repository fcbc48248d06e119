#pragma once

#include "platform/sim/SimClock.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <tuple>

namespace corvane {

// The one virtual timeline of the simulated desktop: main-loop tasks and work-queue
// tasks are ordered by due time (then by submission) and run on the thread that
// advances the timeline, moving the clock to each task's due time.
class SimTimeline {
 public:
  using TaskId = uint64_t;
  explicit SimTimeline(SimClock& clock) : clock_(clock) {}

  TaskId add(double delay, double interval, std::function<void()> fn, const QObject* context,
             const void* owner);
  void cancel(TaskId id);
  // Drops every waiting task of one owner.
  void cancelOwner(const void* owner);
  // Runs every task due up to now + seconds, then leaves the clock there.
  void advance(double seconds);
  // Runs every task due now (including those they post with no delay).
  void runDue() { advance(0); }
  // Number of tasks waiting, optionally only those of one owner.
  int pending(const void* owner = nullptr) const;
  // The owner of the task being run on this thread, or nullptr.
  static const void* runningOwner();

 private:
  struct Task {
    TaskId id;
    double interval;  // 0: once
    std::function<void()> fn;
    QPointer<const QObject> context;
    bool hasContext;
    const void* owner;
  };
  using Key = std::tuple<double, uint64_t>;
  SimClock& clock_;
  mutable std::recursive_mutex mutex_;
  std::map<Key, Task> tasks_;
  uint64_t nextSeq_ = 1;
};

}  // namespace corvane
