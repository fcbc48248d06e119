#pragma once

#include <QPointF>

#include <cstddef>
#include <vector>

namespace corvane {

// Finds a quick horizontal back-and-forth wiggle in a stream of drag positions:
// three direction reversals among the samples of the last 0.4 s, each counted step
// more than 15 pt. After a detection it ignores every sample for 1.2 s.
// Samples live in a ring that grows only when a faster stream needs more room, so
// the steady state allocates nothing.
class ShakeDetector {
 public:
  static constexpr double kCooldown = 1.2;
  static constexpr double kWindow = 0.4;
  static constexpr std::size_t kMinimumSamples = 6;
  static constexpr double kMinimumStep = 15.0;
  static constexpr int kReversals = 3;

  ShakeDetector();

  // now: monotonic seconds; point: global coordinates. True when this sample
  // completes a shake (the samples are then dropped and the cooldown starts).
  bool addSample(double now, QPointF point);

  std::size_t sampleCount() const { return size_; }
  double lastTriggerTime() const { return lastTriggerTime_; }

 private:
  struct Sample {
    double time;
    double x;
  };
  const Sample& at(std::size_t i) const { return ring_[(head_ + i) & (ring_.size() - 1)]; }
  void push(Sample sample);
  int countReversals() const;

  std::vector<Sample> ring_;  // capacity a power of two
  std::size_t head_ = 0;
  std::size_t size_ = 0;
  double lastTriggerTime_ = 0;
};

}  // namespace corvane
