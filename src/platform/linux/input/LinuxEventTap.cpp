#include "platform/linux/input/LinuxEventTap.h"

#include "platform/linux/input/InputPolicy.h"

#include <thread>

namespace corvane {

void LinuxEventTap::setEnabled(bool enabled) {
  if (!valid_.load(std::memory_order_acquire)) return;
  if (enabled) timedOut_.store(false, std::memory_order_release);
  if (enabled_.exchange(enabled, std::memory_order_acq_rel) == enabled) return;
  if (options_ == TapOptions::active) {
    if (enabled) {
      policy_->enabledActiveTaps.fetch_add(1, std::memory_order_acq_rel);
    } else if (policy_->enabledActiveTaps.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      // The last one: input goes back to the desktop now, not when the input thread next looks.
      policy_->releaseGrabsNow();
      return;
    }
  }
  policy_->wake();
}

bool LinuxEventTap::isEnabled() const {
  if (!enabled_.load(std::memory_order_acquire)) return false;
  // Timed out taps read as disabled until the main thread has told them.
  return options_ != TapOptions::active || !policy_->timedOut.load(std::memory_order_acquire);
}

bool LinuxEventTap::isTimedOut() const {
  if (timedOut_.load(std::memory_order_acquire)) return true;
  return options_ == TapOptions::active && enabled_.load(std::memory_order_acquire) &&
         policy_->timedOut.load(std::memory_order_acquire);
}

void LinuxEventTap::disableForTimeOut() {
  // Marked first: no moment reads as a tap switched off for another reason.
  timedOut_.store(true, std::memory_order_release);
  setEnabled(false);
}

void LinuxEventTap::setObservedOnlyTypes(uint64_t mask) {
  if (observedOnly_.exchange(mask, std::memory_order_acq_rel) == mask) return;
  if (onObservedOnlyChanged_) onObservedOnlyChanged_();
}

void LinuxEventTap::setInputThreadTypes(uint64_t mask) {
  if (inputThreadTypes_.exchange(mask, std::memory_order_acq_rel) == mask) return;
  if (onObservedOnlyChanged_) onObservedOnlyChanged_();
}

TapVerdict LinuxEventTap::callOnInputThread(EventType type, InputEvent& event) {
  // Paired with invalidate(): either it sees this call under way, or this call sees it invalid.
  inputThreadCalls_.fetch_add(1, std::memory_order_seq_cst);
  TapVerdict verdict = TapVerdict::defer;
  if (valid_.load(std::memory_order_seq_cst)) verdict = callback_(type, event);
  inputThreadCalls_.fetch_sub(1, std::memory_order_seq_cst);
  return verdict;
}

void LinuxEventTap::invalidate() {
  setEnabled(false);
  valid_.store(false, std::memory_order_seq_cst);
  while (inputThreadCalls_.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
}

}  // namespace corvane
