/*
 * Computes where a number stands between a start and a target from the time passed in, with no
 * timer of its own. springTo and easeOutTo record the start, curve and duration, and value()
 * derives the rest on each call, so callers must pass times from one clock.
 */
#include "snapping/AnimatedValue.h"

#include "ui/SmoothTheme.h"

#include <algorithm>

namespace corvane {

void AnimatedValue::start(double target, double now) {
  // Must come first: value() still needs the old target, start time, curve and duration to tell
  // where the number is now.
  from_ = value(now);
  target_ = target;
  start_ = now;
}

void AnimatedValue::springTo(double target, const Spring& spring, double now) {
  if (target == target_ && !isAnimating(now)) return;
  if (!SmoothTheme::animationsEnabled()) return jumpTo(target);
  start(target, now);
  curve_ = Curve::spring;
  spring_ = spring;
  duration_ = spring.settleTime();
}

void AnimatedValue::easeOutTo(double target, double duration, double now) {
  if (target == target_ && !isAnimating(now)) return;
  if (!SmoothTheme::animationsEnabled() || duration <= 0) return jumpTo(target);
  start(target, now);
  curve_ = Curve::easeOut;
  duration_ = duration;
}

void AnimatedValue::jumpTo(double value) {
  curve_ = Curve::none;
  from_ = target_ = value;
}

bool AnimatedValue::isAnimating(double now) const {
  return curve_ != Curve::none && now - start_ < duration_;
}

double AnimatedValue::value(double now) const {
  if (!isAnimating(now)) return target_;
  const double t = std::max(0.0, now - start_);
  double progress;
  if (curve_ == Curve::spring) {
    progress = spring_.value(t);
  } else {
    const double u = std::clamp(t / duration_, 0.0, 1.0);
    // Cubic ease-out: halfway through the time, u = 0.5 gives 1 - 0.125 = 0.875 of the way.
    progress = 1 - (1 - u) * (1 - u) * (1 - u);
  }
  return from_ + (target_ - from_) * progress;
}

}  // namespace corvane
