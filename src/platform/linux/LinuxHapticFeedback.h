#pragma once

#include "platform/HapticFeedback.h"

namespace corvane {

// Linux offers no haptic channel for mice and touchpads, so a pattern is dropped.
class LinuxHapticFeedback : public HapticFeedback {
 public:
  void perform(HapticPattern) override {}
};

}  // namespace corvane
