#pragma once

#include <algorithm>
#include <cmath>

namespace corvane {

// A number read from the settings file may be NaN, infinite or absurdly large. Where one is drawn,
// divided by or converted to an integer, it is first brought into the range the reader can use:
// `fallback` when not finite, else clamped to [low, high].
inline double finiteInRange(double value, double low, double high, double fallback) {
  if (!std::isfinite(value)) return fallback;
  return std::clamp(value, low, high);
}

}  // namespace corvane
