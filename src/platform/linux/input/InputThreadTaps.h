#pragma once

#include "platform/EventTapService.h"
#include "platform/InputEvent.h"

#include <span>

namespace corvane {

// The taps' part that decides events on the input thread itself. Input thread; none of it takes a
// lock another thread may hold.
class InputThreadTaps {
 public:
  virtual ~InputThreadTaps() = default;
  // Begins a frame read with `active` (the policy's active mask, read first): the tap that decides
  // here is held until endFrame(), and where there is one, `observed` and `here` (the policy's,
  // for when there is none) become its own present ones.
  virtual void beginFrame(uint64_t active, uint64_t& observed, uint64_t& here) = 0;
  // Decides `events` in order, replacing events in place and filling `verdicts`; stops at the
  // first event the taps defer. Returns how many were decided: the rest are for the main thread.
  // Between beginFrame() and endFrame().
  virtual int decide(std::span<InputEvent> events, std::span<TapVerdict> verdicts) = 0;
  virtual void endFrame() = 0;
};

}  // namespace corvane
