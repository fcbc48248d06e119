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

ThreadWorkQueue::ThreadWorkQueue(QString label) : label_(std::move(label)) {
  thread_ = std::thread([this] { run(); });
}

ThreadWorkQueue::~ThreadWorkQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    tasks_.clear();
  }
  wake_.notify_all();
  if (thread_.joinable()) {
    if (isCurrent())
      thread_.detach();
    else
      thread_.join();
  }
}

WorkQueue::TaskId ThreadWorkQueue::add(double delay, double interval, std::function<void()> fn) {
  TaskId id;
  {
    std::lock_guard lock(mutex_);
    id = nextSeq_++;
    tasks_.emplace(std::make_tuple(Clock::now() + toDuration(delay), id), Task{id, interval, std::move(fn)});
  }
  wake_.notify_one();
  return id;
}

void ThreadWorkQueue::cancel(TaskId id) {
  std::lock_guard lock(mutex_);
  if (running_ == id) runningCancelled_ = true;
  for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
    if (it->second.id == id) {
      tasks_.erase(it);
      return;
    }
  }
}

void ThreadWorkQueue::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (tasks_.empty()) {
      wake_.wait(lock);
      continue;
    }
    auto it = tasks_.begin();
    const auto due = std::get<0>(it->first);
    if (due > Clock::now()) {
      wake_.wait_until(lock, due);
      continue;
    }
    Task task = std::move(it->second);
    tasks_.erase(it);
    running_ = task.id;
    runningCancelled_ = false;
    lock.unlock();
    task.fn();
    lock.lock();
    running_ = 0;
    if (task.interval > 0 && !runningCancelled_ && !stopping_) {
      // Next tick measured from the planned time, so a repeating timer does not drift.
      auto next = due + toDuration(task.interval);
      if (next < Clock::now()) next = Clock::now();
      tasks_.emplace(std::make_tuple(next, nextSeq_++), std::move(task));
    }
  }
}

}  // namespace corvane
