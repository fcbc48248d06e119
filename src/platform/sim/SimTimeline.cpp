/*
 * Runs delayed and repeating tasks in virtual time. add() files each under (due, seq) in a sorted
 * map; advance() takes them from the front, moves the clock and calls them with the lock released,
 * so a task may add or cancel others. Meanwhile currentOwner tells runningOwner() whose task is
 * running.
 */
#include "platform/sim/SimTimeline.h"

#include <algorithm>

namespace corvane {

namespace {
thread_local const void* currentOwner = nullptr;
}

SimTimeline::TaskId SimTimeline::add(double delay, double interval, std::function<void()> fn,
                                     const QObject* context, const void* owner) {
  std::lock_guard lock(mutex_);
  const uint64_t seq = nextSeq_++;
  const double due = clock_.now() + std::max(0.0, delay);
  tasks_.emplace(Key{due, seq}, Task{seq, interval, std::move(fn), context, context != nullptr, owner});
  return seq;
}

void SimTimeline::cancel(TaskId id) {
  std::lock_guard lock(mutex_);
  for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
    if (it->second.id == id) {
      tasks_.erase(it);
      return;
    }
  }
}

void SimTimeline::cancelOwner(const void* owner) {
  std::map<Key, Task> dropped;
  {
    std::lock_guard lock(mutex_);
    for (auto it = tasks_.begin(); it != tasks_.end();) {
      if (it->second.owner == owner)
        dropped.insert(tasks_.extract(it++));
      else
        ++it;
    }
  }
  // Released outside the lock: a task's captures may use the timeline as they go.
}

void SimTimeline::advance(double seconds) {
  // A 0.5 s repeat added at time 0 runs at 0.5 and 1.0 within advance(1).
  const double end = clock_.now() + std::max(0.0, seconds);
  for (;;) {
    Task task;
    double due;
    {
      std::lock_guard lock(mutex_);
      if (tasks_.empty()) break;
      auto it = tasks_.begin();
      due = std::get<0>(it->first);
      if (due > end) break;
      task = std::move(it->second);
      tasks_.erase(it);
      if (task.interval > 0) {
        // Re-arm before running so that the task may cancel itself.
        tasks_.emplace(Key{due + task.interval, nextSeq_++},
                       Task{task.id, task.interval, task.fn, task.context, task.hasContext, task.owner});
      }
    }
    if (due > clock_.now()) clock_.setNow(due);
    // The context object has died: skip the call and drop the copy re-armed above, if there is
    // one.
    if (task.hasContext && !task.context) {
      cancel(task.id);
      continue;
    }
    // Saved because a task may itself call advance(), which sets currentOwner for its own tasks.
    const void* previous = currentOwner;
    currentOwner = task.owner;
    task.fn();
    currentOwner = previous;
  }
  // A nested advance() may have passed end already; the clock must not go back.
  if (end > clock_.now()) clock_.setNow(end);
}

int SimTimeline::pending(const void* owner) const {
  std::lock_guard lock(mutex_);
  if (!owner) return int(tasks_.size());
  return int(std::count_if(tasks_.begin(), tasks_.end(),
                           [owner](const auto& e) { return e.second.owner == owner; }));
}

const void* SimTimeline::runningOwner() {
  return currentOwner;
}

}  // namespace corvane
