#include "shelf/ShakeDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using corvane::ShakeDetector;

namespace {

// Feeds x positions at a fixed interval from `start`; returns the index of the
// sample that completed a shake, or -1.
int feed(ShakeDetector& detector, const std::vector<double>& xs, double start, double interval) {
  for (size_t i = 0; i < xs.size(); ++i)
    if (detector.addSample(start + double(i) * interval, QPointF(xs[i], 300 + 40 * double(i % 2))))
      return int(i);
  return -1;
}

}  // namespace

TEST(ShakeDetector, DetectsThreeReversalsOfLongEnoughStepsInsideTheWindow) {
  const double fast = 1.0 / 64;  // exact in binary
  struct Case {
    const char* name;
    std::vector<double> xs;
    double interval;
    int detectedAt;
  };
  const Case cases[] = {
      {"four runs", {0, 20, 40, 20, 0, 20, 40, 20, 0}, fast, 7},
      {"three runs", {0, 20, 40, 20, 0, 20, 40, 60, 80}, fast, -1},
      {"one direction", {0, 20, 40, 60, 80, 100, 120, 140}, fast, -1},
      {"steps of exactly 15", {0, 15, 30, 15, 0, 15, 30, 15, 0}, fast, -1},
      {"steps of 15.5", {0, 15.5, 31, 15.5, 0, 15.5, 31, 15.5, 0}, fast, 7},
      {"small steps skipped between", {0, 20, 25, 5, 0, 20, 25, 5}, fast, 7},
      {"slow wiggle", {0, 40, 0, 40, 0, 40, 0, 40, 0}, 0.1, -1},
      {"vertical only", {0, 0, 0, 0, 0, 0, 0, 0}, fast, -1},
      // Three reversals in just five samples are not judged; the sixth sample decides.
      {"too few samples", {0, 20, 0, 20, 0, 2}, fast, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShakeDetector detector;
    EXPECT_EQ(feed(detector, c.xs, 10.0, c.interval), c.detectedAt);
  }
}

TEST(ShakeDetector, SamplesOlderThanTheWindowAreDropped) {
  ShakeDetector detector;
  // Two reversals, then a pause that ages them out, then one more reversal.
  EXPECT_EQ(feed(detector, {0, 20, 0, 20, 20, 20}, 10.0, 0.05), -1);
  EXPECT_FALSE(detector.addSample(10.75, QPointF(0, 0)));
  EXPECT_EQ(detector.sampleCount(), 1u);
}

TEST(ShakeDetector, CooldownIgnoresEverySampleUntilStrictlyMoreThanItHasPassed) {
  ShakeDetector detector;
  ASSERT_EQ(feed(detector, {0, 20, 40, 20, 0, 20, 40, 20}, 10.0, 1.0 / 64), 7);
  const double trigger = detector.lastTriggerTime();
  EXPECT_EQ(detector.sampleCount(), 0u);

  double edge = trigger + ShakeDetector::kCooldown;
  while (edge - trigger > ShakeDetector::kCooldown) edge = std::nextafter(edge, 0.0);
  EXPECT_EQ(feed(detector, {0, 20, 40, 20, 0, 20, 40, 20}, edge - 0.2, 0.2 / 7), -1);
  EXPECT_EQ(detector.sampleCount(), 0u);  // nothing recorded during the cooldown

  const double after = std::nextafter(edge, 1e9);
  EXPECT_EQ(feed(detector, {0, 20, 40, 20, 0, 20, 40, 20}, after, 1.0 / 64), 7);
}

TEST(ShakeDetector, RingGrowsForVeryFastStreamsAndKeepsOrder) {
  ShakeDetector detector;
  // 10 kHz for 0.35 s of one-direction movement: more samples than the initial ring.
  for (int i = 0; i < 3500; ++i) ASSERT_FALSE(detector.addSample(20.0 + i * 1e-4, QPointF(i * 0.01, 0)));
  EXPECT_EQ(detector.sampleCount(), 3500u);
  EXPECT_EQ(feed(detector, {100, 120, 100, 120, 100}, 20.35, 1e-4), 4);
}
