#pragma once

#include "platform/HidSystem.h"
#include "platform/sim/SimClock.h"

#include <mutex>
#include <utility>
#include <vector>

namespace corvane {

// Records every acceleration value set, with its virtual time. Settable by default.
class SimHidSystem : public HidSystem {
 public:
  explicit SimHidSystem(SimClock& clock) : clock_(clock) {}

  bool isAccelerationSettable() const override {
    std::lock_guard lock(mutex_);
    return settable_;
  }
  bool setPointerAcceleration(int64_t value) override {
    std::lock_guard lock(mutex_);
    if (!settable_) return false;
    values_.emplace_back(clock_.now(), value);
    return true;
  }

  void setSettable(bool settable) {
    std::lock_guard lock(mutex_);
    settable_ = settable;
  }
  // (time, value) of each successful set, in order.
  std::vector<std::pair<double, int64_t>> values() const {
    std::lock_guard lock(mutex_);
    return values_;
  }

 private:
  SimClock& clock_;
  mutable std::mutex mutex_;
  bool settable_ = true;
  std::vector<std::pair<double, int64_t>> values_;
};

}  // namespace corvane
