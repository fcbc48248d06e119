#pragma once

#include "platform/EventTapService.h"
#include "platform/InputEvent.h"

#include <span>

namespace corvane {

// The taps' part that decides events on the input thread itself.
class InputThreadTaps {
 public:
  virtual ~InputThreadTaps() = default;
  // Decides `events` in order on the calling (input) thread, replacing events in place and
  // filling `verdicts`; stops at the first event the taps defer. Returns how many were decided:
  // the rest are for the main thread.
  virtual int decide(std::span<InputEvent> events, std::span<TapVerdict> verdicts) = 0;
};

}  // namespace corvane
