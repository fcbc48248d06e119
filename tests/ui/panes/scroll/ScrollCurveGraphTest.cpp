/*
 * Drives the scroll curve widget on a simulated clock and checks its texts, its stroke and the
 * particle that travels along the curve. setValues is the way in: it updates the texts, and it
 * restarts the stroke and the ride only when the curve's own inputs change. The particle also
 * needs the widget to be shown, and it must leave no task on the scheduler once it rests or the
 * widget is hidden.
 */
#include "platform/sim/SimPlatform.h"
#include "ui/SmoothTheme.h"
#include "ui/panes/scroll/ScrollCurveGraph.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

class ScrollCurveGraphTest : public ::testing::Test {
 protected:
  ScrollCurveGraphTest() { SmoothTheme::setAnimationsEnabled(false); }
  // Declared before the graph, which is built with this platform's scheduler: members are created
  // in this order and destroyed in reverse, so the scheduler outlives the graph.
  SimPlatform platform;
  ScrollCurveGraph graph{platform.mainScheduler(), 16, 1.0, 1.0, 40};
};

TEST_F(ScrollCurveGraphTest, BadgesAndCaptionsShowTheValues) {
  EXPECT_EQ(graph.badgeTexts(), (QStringList{"Brake: 100%", "Coast: 16f", "Gain: 1.0x"}));
  EXPECT_EQ(graph.captionTexts(),
            (QStringList{"Frame 0 (Wheel Tick)", "Brake Point", "Coast Complete (16f)"}));
  graph.setValues(17, 0.35, 1.5, 40);
  EXPECT_EQ(graph.badgeTexts(), (QStringList{"Brake: 35%", "Coast: 17f", "Gain: 1.5x"}));
  EXPECT_EQ(graph.captionTexts().last(), QStringLiteral("Coast Complete (17f)"));
}

TEST_F(ScrollCurveGraphTest, TheStrokeRedrawsForDurationBrakeAndSpeedButNotAcceleration) {
  struct Step {
    double duration, brake, speed, acceleration;
    // A running total, not a count per step. The first step repeats the constructor's values and
    // the second changes only the acceleration, so both stay at 0.
    int restarts;
  } steps[] = {{16, 1.0, 1.0, 40, 0}, {16, 1.0, 1.0, 12, 0}, {17, 1.0, 1.0, 12, 1},
               {17, 0.5, 1.0, 12, 2}, {17, 0.5, 2.0, 12, 3}, {17, 0.5, 2.0, 60, 3}};
  for (const Step& s : steps) {
    graph.setValues(s.duration, s.brake, s.speed, s.acceleration);
    EXPECT_EQ(graph.strokeRestarts(), s.restarts) << s.duration << " " << s.brake << " " << s.speed;
    EXPECT_EQ(graph.acceleration(), s.acceleration);
    if (s.restarts > 0) {
      EXPECT_EQ(graph.animationProgress(), 1);  // animations off: drawn at once
    }
  }
}

TEST_F(ScrollCurveGraphTest, TheParticleRidesOncePerChangeWhileShownThenNoTimerRuns) {
  EXPECT_FALSE(graph.isParticleRunning());
  graph.setValues(17, 1.0, 1.0, 40);  // hidden: nothing to animate
  EXPECT_FALSE(graph.isParticleRunning());
  graph.resize(600, 160);
  graph.show();
  ASSERT_TRUE(graph.isParticleRunning());
  // With animations off the stroke is complete at once, yet the particle still has its ride to
  // make.
  EXPECT_EQ(graph.animationProgress(), 1);
  // Each tick moves the particle by 0.015 of the curve, so ten ticks give 0.15.
  platform.advance(ScrollCurveGraph::kParticleInterval * 10);
  EXPECT_NEAR(graph.particleProgress(), 0.15, 1e-9);
  // 67 ticks take it to the end of the curve, where it rests with no timer left.
  platform.advance(ScrollCurveGraph::kParticleInterval * 57);
  EXPECT_EQ(graph.particleProgress(), 1);
  EXPECT_FALSE(graph.isParticleRunning());
  EXPECT_EQ(platform.simMainScheduler().pendingTasks(), 0);

  // A new curve rides again; the acceleration alone does not.
  graph.setValues(17, 1.0, 1.0, 60);
  EXPECT_FALSE(graph.isParticleRunning());
  graph.setValues(17, 0.5, 1.0, 60);
  ASSERT_TRUE(graph.isParticleRunning());
  // One tick gives 0.015, which shows that the new ride began at 0 and not at the old resting
  // place.
  platform.advance(ScrollCurveGraph::kParticleInterval);
  EXPECT_NEAR(graph.particleProgress(), 0.015, 1e-9);
  graph.hide();
  EXPECT_FALSE(graph.isParticleRunning());
  // Hiding freezes the particle where it is; later time must not move it.
  const double resting = graph.particleProgress();
  platform.advance(1);
  EXPECT_EQ(graph.particleProgress(), resting);
  EXPECT_EQ(platform.simMainScheduler().pendingTasks(), 0);
}

}  // namespace
}  // namespace corvane
