/*
 * Runs a callback on a separate thread when a timer armed by another thread is not disarmed in
 * time. The thread blocks in poll on two descriptors: the timer, and an event descriptor that the
 * destructor writes to end it.
 */
#include "platform/linux/input/DecisionWatchdog.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>

namespace corvane {

DecisionWatchdog::DecisionWatchdog(std::chrono::steady_clock::duration deadline, std::function<void()> expired)
    : deadline_(deadline), expired_(std::move(expired)) {
  timer_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  stop_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // Without both descriptors no thread starts, and arming and disarming then do nothing.
  if (timer_ >= 0 && stop_ >= 0) thread_ = std::thread([this] { run(); });
}

DecisionWatchdog::~DecisionWatchdog() {
  if (thread_.joinable()) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(stop_, &one, sizeof one);
    thread_.join();
  }
  if (timer_ >= 0) ::close(timer_);
  if (stop_ >= 0) ::close(stop_);
}

void DecisionWatchdog::arm() {
  arm(deadline_);
}

void DecisionWatchdog::arm(std::chrono::steady_clock::duration after) {
  if (!thread_.joinable()) return;
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(after).count();
  // The zeroed interval makes the timer fire once per arming. 1.5 s becomes 1 s and 500000000 ns.
  itimerspec due{};
  due.it_value.tv_sec = time_t(ns / 1000000000);
  due.it_value.tv_nsec = long(ns % 1000000000);
  // An all-zero value would disarm the timer instead of firing at once.
  if (due.it_value.tv_sec == 0 && due.it_value.tv_nsec == 0) due.it_value.tv_nsec = 1;
  ::timerfd_settime(timer_, 0, &due, nullptr);
}

void DecisionWatchdog::disarm() {
  if (!thread_.joinable()) return;
  const itimerspec off{};
  ::timerfd_settime(timer_, 0, &off, nullptr);
}

void DecisionWatchdog::run() {
  pollfd fds[2] = {{timer_, POLLIN, 0}, {stop_, POLLIN, 0}};
  for (;;) {
    if (::poll(fds, 2, -1) < 0) continue;  // EINTR
    if (fds[1].revents) return;
    uint64_t expirations = 0;
    // A disarm between poll and this read leaves nothing to read; the non-blocking read then fails
    // and the callback is not run.
    if (::read(timer_, &expirations, sizeof expirations) == sizeof expirations && expirations > 0) expired_();
  }
}

}  // namespace corvane
