#pragma once

namespace corvane {

// A critically-or-under-damped spring described the way designers tune it: `response` is the
// period of the undamped oscillation in seconds and `dampingFraction` the damping ratio (1 means
// no overshoot). `blendDuration` only matters when one spring interrupts another; it is kept
// as a value so interactive springs can be told apart. The animation itself is the step response
// of the spring from 0 to 1.
struct Spring {
  double response = 0.55;
  double dampingFraction = 0.825;
  double blendDuration = 0;

  // Position at `seconds` after the start: 0 at the start, tends to 1 (may overshoot 1).
  double value(double seconds) const;
  // Time after which the spring stays within `tolerance` of 1 for good.
  double settleTime(double tolerance = 0.001) const;
  // The largest value reached (1 when there is no overshoot).
  double peak() const;
};

}  // namespace corvane
