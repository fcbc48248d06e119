#include "platform/linux/input/InputPolicy.h"

#include <linux/input.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace corvane {

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<uint64_t>::is_always_lock_free);

InputPolicy::InputPolicy() : wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  for (auto& fd : grabbed_) fd.store(-1);
}

InputPolicy::~InputPolicy() {
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

void InputPolicy::releaseGrabsNow() const {
  releases_.fetch_add(1, std::memory_order_acq_rel);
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
