#pragma once

#include "ui/Spring.h"

namespace corvane {

// One number of an overlay view eased toward its target, sampled at paint time from
// the view's own clock (seconds). With animations switched off it lands at once.
class AnimatedValue {
 public:
  explicit AnimatedValue(double value = 0) : from_(value), target_(value) {}

  // Springs from where the value is now.
  void springTo(double target, const Spring& spring, double now);
  // Eases out over `duration` seconds from where the value is now.
  void easeOutTo(double target, double duration, double now);
  void jumpTo(double value);

  double value(double now) const;
  double target() const { return target_; }
  bool isAnimating(double now) const;

 private:
  enum class Curve { none, spring, easeOut };
  void start(double target, double now);

  Curve curve_ = Curve::none;
  Spring spring_;
  double duration_ = 0;
  double start_ = 0;
  double from_;
  double target_;
};

}  // namespace corvane
