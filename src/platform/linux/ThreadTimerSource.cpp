#include "platform/linux/ThreadTimerSource.h"

#include <cmath>

namespace corvane {

namespace {
std::chrono::steady_clock::duration timerDelay(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return {};
  seconds = std::min(seconds, 1.0e7);
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(seconds));
}
}  // namespace

ThreadTimerSource::ThreadTimerSource(QString label)
    : label_(std::move(label)),
      core_([] {
        auto core = std::make_shared<Core>();
        core->timers.resize(kSlots);
        return core;
      }()),
      thread_([core = core_] { run(core); }),
      workerId_(thread_.get_id()) {}

ThreadTimerSource::~ThreadTimerSource() {
  shutdown();
  // Destroyed from its own task: the thread ends by itself once that task returns.
  if (thread_.joinable()) thread_.detach();
}

TimerSource::TimerId ThreadTimerSource::after(double seconds, std::function<void()> fn) {
  std::unique_lock lock(core_->mutex);
  if (core_->stopping) return 0;
  Timer* slot = nullptr;
  for (Timer& timer : core_->timers)
    if (timer.id == 0) {
      slot = &timer;
      break;
    }
  if (!slot) slot = &core_->timers.emplace_back();  // more than kSlots at once: rare, and allowed to allocate
  slot->id = core_->nextId++;
  slot->due = Clock::now() + timerDelay(seconds);
  slot->fn = std::move(fn);
  const TimerId id = slot->id;
  lock.unlock();
  core_->wake.notify_one();
  return id;
}

void ThreadTimerSource::cancel(TimerId id) {
  if (id == 0) return;
  std::function<void()> dropped;  // its captures go outside the lock
  std::lock_guard lock(core_->mutex);
  for (Timer& timer : core_->timers)
    if (timer.id == id) {
      timer.id = 0;
      dropped = std::move(timer.fn);
      timer.fn = nullptr;
      return;
    }
}

void ThreadTimerSource::shutdown() {
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard lock(core_->mutex);
    core_->stopping = true;
    for (Timer& timer : core_->timers)
      if (timer.id != 0) {
        timer.id = 0;
        dropped.push_back(std::move(timer.fn));
        timer.fn = nullptr;
      }
  }
  core_->wake.notify_all();
  // Outside the lock: their destructors may use this source.
  dropped.clear();
  if (std::this_thread::get_id() == workerId_) return;
  std::lock_guard join(joinMutex_);
  if (thread_.joinable()) thread_.join();
}

void ThreadTimerSource::run(const std::shared_ptr<Core>& core) {
  std::unique_lock lock(core->mutex);
  while (!core->stopping) {
    // The earliest timer, the first armed among equals.
    Timer* next = nullptr;
    for (Timer& timer : core->timers)
      if (timer.id != 0 &&
          (!next || timer.due < next->due || (timer.due == next->due && timer.id < next->id)))
        next = &timer;
    if (!next) {
      core->wake.wait(lock);
      continue;
    }
    if (next->due > Clock::now()) {
      // A copy: the wait reads its deadline again on waking, after an arming past the reserved
      // slots may have moved them.
      const Clock::time_point due = next->due;
      core->wake.wait_until(lock, due);
      continue;
    }
    std::function<void()> fn = std::move(next->fn);
    next->fn = nullptr;
    next->id = 0;
    lock.unlock();
    fn();
    fn = nullptr;  // its captures go outside the lock too
    lock.lock();
  }
}

}  // namespace corvane
