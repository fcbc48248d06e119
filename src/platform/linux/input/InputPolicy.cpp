/*
 * Coordinates device grabs between the thread that changes them and any thread or signal handler
 * that must release them at once. Each side raises its own flag before it reads the other's, and
 * an eventfd then wakes the input thread to look at the policy again.
 */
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

bool InputPolicy::beginChange() {
  // Stored before releasing_ is read, while a release does the reverse. With sequentially
  // consistent order, at least one side sees the other.
  changing_.store(true, std::memory_order_seq_cst);
  if (releasing_.load(std::memory_order_seq_cst) == 0) return true;
  changing_.store(false, std::memory_order_seq_cst);
  return false;
}

void InputPolicy::releaseGrabsNow() const {
  releasing_.fetch_add(1, std::memory_order_seq_cst);
  releases_.fetch_add(1, std::memory_order_seq_cst);
  // A change under way finishes first. Bounded by a second: when this runs in
  // a signal handler on the input thread itself, that change never finishes.
  timespec start{}, now{};
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  while (changing_.load(std::memory_order_seq_cst)) {
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec - start.tv_sec > 1) break;
    ::sched_yield();
  }
  for (const auto& slot : grabbed_) {
    const int fd = slot.load(std::memory_order_acquire);
    // A null argument ends the grab; the descriptor stays open and listed.
    if (fd >= 0) ::ioctl(fd, EVIOCGRAB, static_cast<void*>(nullptr));
  }
  releasing_.fetch_sub(1, std::memory_order_seq_cst);
  wake();
}

void InputPolicy::wake() const {
  if (wakeFd_ < 0) return;
  const uint64_t one = 1;
  // Non-blocking, so a full counter cannot stall a signal handler.
  [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

}  // namespace corvane
