/*
 * Keeps recent drag samples in a ring, oldest at head_, and drops the expired ones before it
 * counts changes of horizontal direction.
 */
#include "shelf/ShakeDetector.h"

#include <cmath>

namespace corvane {

// Room for the window at 2,000 Hz before the ring ever grows.
ShakeDetector::ShakeDetector() : ring_(1024) {}

void ShakeDetector::push(Sample sample) {
  if (size_ == ring_.size()) {
    // Doubling keeps the capacity a power of two, which the index mask needs. Copying through at()
    // undoes the wrap, so head_ can restart at 0.
    std::vector<Sample> larger(ring_.size() * 2);
    for (std::size_t i = 0; i < size_; ++i) larger[i] = at(i);
    ring_.swap(larger);
    head_ = 0;
  }
  ring_[(head_ + size_) & (ring_.size() - 1)] = sample;
  ++size_;
}

int ShakeDetector::countReversals() const {
  int direction = 0;
  int reversals = 0;
  for (std::size_t i = 1; i < size_; ++i) {
    const double dx = at(i).x - at(i - 1).x;
    if (std::abs(dx) <= kMinimumStep) continue;
    const int step = dx > 0 ? 1 : -1;
    // The first counted step only sets the direction: steps of +20, -20, +20, -20 make three
    // reversals.
    if (direction != 0 && step != direction) ++reversals;
    direction = step;
  }
  return reversals;
}

bool ShakeDetector::addSample(double now, QPointF point) {
  if (now - lastTriggerTime_ <= kCooldown) return false;
  push({now, point.x()});
  while (size_ > 0 && now - at(0).time > kWindow) {
    head_ = (head_ + 1) & (ring_.size() - 1);
    --size_;
  }
  if (size_ < kMinimumSamples) return false;
  if (countReversals() < kReversals) return false;
  lastTriggerTime_ = now;
  size_ = 0;
  head_ = 0;
  return true;
}

}  // namespace corvane
