#pragma once

#include "platform/InputIdle.h"
#include "platform/sim/SimClock.h"

#include <array>
#include <atomic>
#include <limits>

namespace corvane {

// Idle times of the simulated hardware: every event the simulated event taps
// receive counts (also when no tap is listening), and tests may note more.
class SimInputIdle : public InputIdle {
 public:
  explicit SimInputIdle(SimClock& clock) : clock_(clock) {
    for (auto& t : last_) t.store(kNever);
  }

  double secondsSinceLastEvent(EventType type) const override {
    const auto n = static_cast<uint32_t>(type);
    if (n >= last_.size()) return std::numeric_limits<double>::infinity();
    const double at = last_[n].load();
    return at == kNever ? std::numeric_limits<double>::infinity() : clock_.now() - at;
  }
  void noteEvent(EventType type) {
    const auto n = static_cast<uint32_t>(type);
    if (n < last_.size()) last_[n].store(clock_.now());
  }

 private:
  static constexpr double kNever = -std::numeric_limits<double>::infinity();
  SimClock& clock_;
  std::array<std::atomic<double>, 64> last_;
};

}  // namespace corvane
