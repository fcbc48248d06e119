#pragma once

#include "platform/InputIdle.h"

#include <limits>

namespace corvane {

// Without reading the input devices nothing tells when the user last moved the
// pointer; "never" keeps stall detection from firing on a guess.
class LinuxInputIdle : public InputIdle {
 public:
  double secondsSinceLastEvent(EventType) const override { return std::numeric_limits<double>::infinity(); }
};

}  // namespace corvane
