#pragma once

#include <cstdint>

namespace corvane {

// The system-wide pointer acceleration setting. One thread at a time (its writes may block
// for seconds, so callers keep them off the UI thread).
class HidSystem {
 public:
  virtual ~HidSystem() = default;

  // Whether this system lets the program change the setting at all.
  virtual bool isAccelerationSettable() const = 0;
  // value: the acceleration in 16.16 fixed point (65536 is 1.0), or −1 to
  // switch acceleration off. False when nothing was changed.
  virtual bool setPointerAcceleration(int64_t value) = 0;
};

}  // namespace corvane
