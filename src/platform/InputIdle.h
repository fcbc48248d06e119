#pragma once

#include "platform/InputEvent.h"

namespace corvane {

// How long the user's hardware has been quiet. Callable from any thread.
class InputIdle {
 public:
  virtual ~InputIdle() = default;
  // Seconds since the last hardware event of this type; +infinity when none is known.
  virtual double secondsSinceLastEvent(EventType type) const = 0;
};

}  // namespace corvane
