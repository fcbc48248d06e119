#include "platform/linux/ThreadWorkQueue.h"

#include <cmath>

namespace corvane {

namespace {
std::chrono::steady_clock::duration toDuration(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return {};
  seconds = std::min(seconds, 1.0e7);
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(seconds));
}
}  // namespace

ThreadWorkQueue::ThreadWorkQueue(QString label)
    : label_(std::move(label)), thread_([core = core_] { run(core); }), workerId_(thread_.get_id()) {}

ThreadWorkQueue::~ThreadWorkQueue() {
  shutdown();
  // Destroyed from its own task: the thread ends by itself once that task returns.
  if (thread_.joinable()) thread_.detach();
}

void ThreadWorkQueue::shutdown() {
  Tasks dropped;
  {
    std::lock_guard lock(core_->mutex);
    core_->stopping = true;
    dropped.swap(core_->tasks);
  }
  core_->wake.notify_all();
  // The dropped tasks' captures are released outside the lock: their destructors
  // may use this queue.
  dropped.clear();
  if (isCurrent()) return;
  std::lock_guard join(joinMutex_);
  if (thread_.joinable()) thread_.join();
}

WorkQueue::TaskId ThreadWorkQueue::add(double delay, double interval, std::function<void()> fn) {
  TaskId id;
  {
    std::lock_guard lock(core_->mutex);
    if (core_->stopping) return 0;
    id = core_->nextSeq++;
    core_->tasks.emplace(std::make_tuple(Clock::now() + toDuration(delay), id),
                         Task{id, interval, std::move(fn)});
  }
  core_->wake.notify_one();
  return id;
}

void ThreadWorkQueue::cancel(TaskId id) {
  std::function<void()> dropped;
  std::lock_guard lock(core_->mutex);
  if (core_->running == id) core_->runningCancelled = true;
  for (auto it = core_->tasks.begin(); it != core_->tasks.end(); ++it) {
    if (it->second.id == id) {
      dropped = std::move(it->second.fn);
      core_->tasks.erase(it);
      break;
    }
  }
}

void ThreadWorkQueue::run(const std::shared_ptr<Core>& core) {
  std::unique_lock lock(core->mutex);
  while (!core->stopping) {
    if (core->tasks.empty()) {
      core->wake.wait(lock);
      continue;
    }
    auto it = core->tasks.begin();
    const auto due = std::get<0>(it->first);
    if (due > Clock::now()) {
      core->wake.wait_until(lock, due);
      continue;
    }
    Task task = std::move(it->second);
    core->tasks.erase(it);
    core->running = task.id;
    core->runningCancelled = false;
    lock.unlock();
    task.fn();
    lock.lock();
    core->running = 0;
    if (task.interval > 0 && !core->runningCancelled && !core->stopping) {
      // Next tick measured from the planned time, so a repeating timer does not drift.
      auto next = due + toDuration(task.interval);
      if (next < Clock::now()) next = Clock::now();
      core->tasks.emplace(std::make_tuple(next, core->nextSeq++), std::move(task));
    } else {
      // Its captures go outside the lock, like those of cancelled tasks.
      lock.unlock();
      task = {};
      lock.lock();
    }
  }
}

}  // namespace corvane
