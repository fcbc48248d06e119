#include "platform/linux/input/InputPolicy.h"

#include <linux/input.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sched.h>
#include <unistd.h>

#include <ctime>

namespace corvane {

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<uint64_t>::is_always_lock_free);

InputPolicy::InputPolicy() : wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  for (auto& fd : grabbed_) fd.store(-1);
}

InputPolicy::~InputPolicy() {
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

void InputPolicy::releaseGrabsNow() const {
  releases_.fetch_add(1, std::memory_order_seq_cst);
  // A grab under way finishes and is listed first. Bounded by a second: when
  // this runs in a signal handler on the input thread itself, that grab never finishes.
  timespec start{}, now{};
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  while (grabbing_.load(std::memory_order_seq_cst)) {
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec - start.tv_sec > 1) break;
    ::sched_yield();
  }
  for (const auto& slot : grabbed_) {
    const int fd = slot.load(std::memory_order_acquire);
    if (fd >= 0) ::ioctl(fd, EVIOCGRAB, static_cast<void*>(nullptr));
  }
  wake();
}

void InputPolicy::wake() const {
  if (wakeFd_ < 0) return;
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

}  // namespace corvane
