#pragma once

#include "platform/InputIdle.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>

namespace corvane {

// The time since the last event the input devices sent, per event type, as
// the input thread reads them (grabbed or only watched). Before any is read,
// or while no device is read at all, the answer is "never", which keeps stall
// detection from firing on a guess.
class LinuxInputIdle : public InputIdle {
 public:
  LinuxInputIdle() {
    for (auto& t : last_) t.store(kNever, std::memory_order_relaxed);
  }

  double secondsSinceLastEvent(EventType type) const override {
    const auto n = static_cast<uint32_t>(type);
    if (n >= last_.size()) return std::numeric_limits<double>::infinity();
    const int64_t at = last_[n].load(std::memory_order_relaxed);
    if (at == kNever) return std::numeric_limits<double>::infinity();
    return double(nowNs() - at) / 1e9;
  }
  // Input thread: an event of this type was read now.
  void noteEvent(EventType type) {
    const auto n = static_cast<uint32_t>(type);
    if (n < last_.size()) last_[n].store(nowNs(), std::memory_order_relaxed);
  }

 private:
  static constexpr int64_t kNever = std::numeric_limits<int64_t>::min();
  static int64_t nowNs() {
    // The clock of SystemClock, so the liveness monitor's media time compares.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  std::array<std::atomic<int64_t>, 32> last_;
};

}  // namespace corvane
