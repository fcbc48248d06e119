/*
 * Passes posted writes, in order and one at a time, to a callback on a single worker thread.
 */
#include "ReplayQueue.h"

namespace corvane::test {

void ReplayQueue::start(Replay replay) {
  replay_ = std::move(replay);
  thread_ = std::thread([this] { run(); });
}

void ReplayQueue::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  // Not joinable if never started or already stopped, so the destructor may call this again.
  if (thread_.joinable()) thread_.join();
}

void ReplayQueue::post(const std::vector<input_event>& events) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(events);
  }
  queued_.notify_all();
}

size_t ReplayQueue::replayed() const {
  std::lock_guard lock(mutex_);
  return replayed_;
}

void ReplayQueue::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;
    std::vector<input_event> events = std::move(queue_.front());
    queue_.pop_front();
    // Unlocked while the callback runs, so post() and replayed() need not wait for it.
    lock.unlock();
    replay_(events);
    lock.lock();
    // Counts events, not writes, once the callback returns: a write of three adds 3.
    replayed_ += events.size();
  }
}

}  // namespace corvane::test
