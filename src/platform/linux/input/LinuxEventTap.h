#pragma once

#include "platform/EventTapService.h"

#include <atomic>
#include <functional>
#include <memory>

namespace corvane {

class InputPolicy;

// One tap of the Linux tap service. Enabling and disabling only touch the
// shared policy's atomics, so they work from any thread; disabling the last
// enabled active tap gives the grabs back at once, async-signal-safe.
class LinuxEventTap : public EventTap {
 public:
  LinuxEventTap(std::shared_ptr<InputPolicy> policy, TapOptions options, uint64_t mask, TapCallback callback)
      : policy_(std::move(policy)), options_(options), mask_(mask), callback_(std::move(callback)) {}
  ~LinuxEventTap() override { invalidate(); }

  void setEnabled(bool enabled) override;
  bool isEnabled() const override;
  bool isValid() const override { return valid_.load(std::memory_order_acquire); }
  // The input thread gave up on the taps and the main thread has yet to tell them, or it told
  // them and their owner has not enabled this tap again.
  bool isTimedOut() const override;
  // The service disables a timed-out tap before it tells it (main thread).
  void disableForTimeOut();
  // Also waits for a call on the input thread under way.
  void invalidate() override;
  void setObservedOnlyTypes(uint64_t mask) override;
  uint64_t observedOnlyTypes() const { return observedOnly_.load(std::memory_order_acquire); }
  void setInputThreadTypes(uint64_t mask) override;
  uint64_t inputThreadTypes() const { return inputThreadTypes_.load(std::memory_order_acquire); }
  // Told, on the thread that changed them, when the observed-only or input-thread types change
  // (the service republishes its masks).
  void setOnObservedOnlyChanged(std::function<void()> fn) { onObservedOnlyChanged_ = std::move(fn); }

  // Enabled by its owner, whatever a time-out says.
  bool isSwitchedOn() const { return enabled_.load(std::memory_order_acquire); }
  TapOptions options() const { return options_; }
  uint64_t mask() const { return mask_; }
  // The tap's callback: on the main thread, or on the input thread for its input-thread types.
  TapVerdict call(EventType type, InputEvent& event) { return callback_(type, event); }
  // The callback on the input thread; defer once the tap is invalid. invalidate() waits for a
  // call under way, so its owner may go once it returns.
  TapVerdict callOnInputThread(EventType type, InputEvent& event);

 private:
  std::shared_ptr<InputPolicy> policy_;
  TapOptions options_;
  uint64_t mask_;
  TapCallback callback_;
  std::atomic<bool> enabled_{false};
  std::atomic<bool> valid_{true};
  std::atomic<bool> timedOut_{false};
  std::atomic<uint64_t> observedOnly_{0};
  std::atomic<uint64_t> inputThreadTypes_{0};
  std::atomic<int> inputThreadCalls_{0};
  std::function<void()> onObservedOnlyChanged_;
};

}  // namespace corvane
