/*
 * Keeps the played patterns in call order for tests to read back; repeats are stored separately,
 * so playing one pattern twice makes count() return 2 until clear() empties the list.
 */
#pragma once

#include "platform/HapticFeedback.h"

#include <algorithm>
#include <vector>

namespace corvane {

// Records every pattern played.
class SimHapticFeedback : public HapticFeedback {
 public:
  void perform(HapticPattern pattern) override { performed_.push_back(pattern); }

  const std::vector<HapticPattern>& performed() const { return performed_; }
  int count(HapticPattern pattern) const {
    return int(std::count(performed_.begin(), performed_.end(), pattern));
  }
  void clear() { performed_.clear(); }

 private:
  std::vector<HapticPattern> performed_;
};

}  // namespace corvane
