/*
 * Calls a frame function at a display's refresh rate from a dedicated thread that lives from
 * construction until shutdown. Starting and stopping only change running_ under the mutex and wake
 * the thread, which sleeps without limit while stopped and until next_ while running. The mutex is
 * released around the frame function, so it can call back into the link.
 */
#include "platform/linux/ThreadDisplayLink.h"

#include "platform/Displays.h"
#include "platform/linux/ResponsiveThread.h"

#include <sys/prctl.h>

#include <algorithm>

namespace corvane {

namespace {
int64_t intervalFor(double refreshRate) {
  // Rates not strictly between 1 and 1000 Hz, NaN included, count as 60 Hz. 144 Hz gives 6944444
  // ns, 60 Hz gives 16666666 ns.
  const double hz = refreshRate > 1.0 && refreshRate < 1000.0 ? refreshRate : 60.0;
  return int64_t(1e9 / hz);
}
}  // namespace

ThreadDisplayLink::ThreadDisplayLink(Displays& displays, uint32_t display, double refreshRate,
                                     std::function<void()> onFrame)
    : displays_(displays),
      onFrame_(std::move(onFrame)),
      display_(display),
      intervalNs_(intervalFor(refreshRate)) {
  thread_ = std::thread([this] { run(); });
  threadId_ = thread_.get_id();
}

ThreadDisplayLink::~ThreadDisplayLink() {
  shutdown();
}

void ThreadDisplayLink::shutdown() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    running_.store(false, std::memory_order_release);
  }
  wake_.notify_all();
  // Called from the frame function, a join would make the thread wait for itself; quit_ ends the
  // loop once that function returns.
  if (std::this_thread::get_id() == threadId_) return;
  std::lock_guard join(joinMutex_);
  if (thread_.joinable()) thread_.join();
}

void ThreadDisplayLink::start() {
  {
    std::lock_guard lock(mutex_);
    // A repeated start must not move next_, or it would shift the cadence; after shutdown the link
    // cannot start again.
    if (quit_ || running_.load(std::memory_order_relaxed)) return;
    next_ = Clock::now() + std::chrono::nanoseconds(intervalNs_.load());
    running_.store(true, std::memory_order_release);
  }
  wake_.notify_all();
}

void ThreadDisplayLink::stop() {
  {
    std::lock_guard lock(mutex_);
    running_.store(false, std::memory_order_release);
  }
  wake_.notify_all();
}

void ThreadDisplayLink::setDisplay(uint32_t displayId) {
  display_.store(displayId, std::memory_order_release);
  // An unknown display keeps the previous interval. A wait already under way still ends at its old
  // deadline.
  if (auto info = displays_.display(displayId)) intervalNs_.store(intervalFor(info->refreshRate));
}

void ThreadDisplayLink::run() {
  // The default 50 µs timer slack would blur the frame deadlines.
  ::prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
  // A frame that waits for a busy CPU's slice to end comes late.
  ResponsiveThread::enter("corvane-frames");
  std::unique_lock lock(mutex_);
  while (!quit_) {
    if (!running_.load(std::memory_order_relaxed)) {
      wake_.wait(lock);
      continue;
    }
    const Clock::time_point now = Clock::now();
    if (now < next_) {
      wake_.wait_until(lock, next_);
      continue;
    }
    const auto interval = std::chrono::nanoseconds(intervalNs_.load());
    // With a 10 ms interval, a deadline of 100 and a time of 125, the next deadline of 110 has
    // passed, so it becomes 135.
    next_ += interval;
    if (next_ <= now) next_ = now + interval;  // skip frames we could not keep
    lock.unlock();
    onFrame_();  // may start or stop this link
    lock.lock();
  }
}

std::unique_ptr<DisplayLink> ThreadDisplayLinkFactory::create(std::function<void()> onFrame) {
  const QList<DisplayInfo> all = displays_.displays();
  if (all.isEmpty()) return nullptr;
  return std::make_unique<ThreadDisplayLink>(displays_, all.first().id, all.first().refreshRate,
                                             std::move(onFrame));
}

}  // namespace corvane
