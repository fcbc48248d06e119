#pragma once
// What the input thread should grab and hand to the taps, shared between the
// tap service, its taps (any thread, the crash handler included) and the input
// thread. Everything here is lock-free, and giving the grabs back is
// async-signal-safe.

#include <atomic>
#include <cstdint>

namespace corvane {

class InputPolicy {
 public:
  static constexpr int kMaxDevices = 64;

  InputPolicy();
  ~InputPolicy();
  InputPolicy(const InputPolicy&) = delete;
  InputPolicy& operator=(const InputPolicy&) = delete;

  // Enabled active taps; the pointers are grabbed while there is one and the
  // taps have not timed out.
  std::atomic<int> enabledActiveTaps{0};
  // The taps missed a deadline: nothing is grabbed until the main thread has told them.
  std::atomic<bool> timedOut{false};
  // A write to the virtual devices outlasted the deadline: nothing is grabbed until the input
  // thread is back from it. The taps had answered; no time-out of theirs.
  std::atomic<bool> outputStalled{false};
  // A keyboard feature needs key presses it can change or drop.
  std::atomic<bool> keyboardsWanted{false};
  // Overlays shown whose keys the taps answer.
  std::atomic<int> keyboardClaims{0};
  // Event types the active taps take, and the types watched (listen-only taps, monitors).
  std::atomic<uint64_t> activeMask{0};
  std::atomic<uint64_t> watchMask{0};
  // Types of activeMask that every active tap only observes now: a frame of these alone is
  // written at once and handed to the taps afterwards, never waiting for them.
  std::atomic<uint64_t> observedMask{0};
  // Types of activeMask the one active tap decides on the input thread itself.
  std::atomic<uint64_t> inputThreadMask{0};
  // Press holds begun and the last one released (holds end in the order they began): presses wait
  // while a later one than the released one has begun.
  std::atomic<uint64_t> pressHoldsBegun{0};
  std::atomic<uint64_t> pressHoldsReleased{0};

  bool grabsPointers() const {
    return enabledActiveTaps.load(std::memory_order_acquire) > 0 && !timedOut.load(std::memory_order_acquire) &&
           !outputStalled.load(std::memory_order_acquire);
  }
  bool grabsKeyboards() const {
    return grabsPointers() && (keyboardsWanted.load(std::memory_order_acquire) ||
                               keyboardClaims.load(std::memory_order_acquire) > 0);
  }

  // Counts releaseGrabsNow() calls: a grab older than the last one is gone.
  uint32_t releases() const { return releases_.load(std::memory_order_acquire); }
  // The input thread lists the descriptor of each grabbed device here.
  void publishGrab(int slot, int fd) { grabbed_[slot].store(fd, std::memory_order_release); }
  // The input thread changes grabs only between these two calls, and not at
  // all while a release runs (beginChange() is then false: it tries again when
  // the release wakes it). So a release never misses a grab half made, nor
  // returns while the input thread is still giving one back.
  bool beginChange();
  void endChange() { changing_.store(false, std::memory_order_seq_cst); }
  // Async-signal-safe: gives every grab back now and wakes the input thread.
  void releaseGrabsNow() const;
  // Async-signal-safe: the input thread looks at the policy again.
  void wake() const;
  int wakeFd() const { return wakeFd_; }

 private:
  std::atomic<int> grabbed_[kMaxDevices];
  mutable std::atomic<uint32_t> releases_{0};
  std::atomic<bool> changing_{false};
  mutable std::atomic<int> releasing_{0};
  int wakeFd_ = -1;
};

}  // namespace corvane
