#pragma once

namespace corvane {

// Feedback patterns of a force-feedback pointing surface.
enum class HapticPattern { generic, alignment, levelChange };

// Plays a short haptic pattern on the pointing device, where it has one. Main thread.
class HapticFeedback {
 public:
  virtual ~HapticFeedback() = default;
  virtual void perform(HapticPattern pattern) = 0;
};

}  // namespace corvane
