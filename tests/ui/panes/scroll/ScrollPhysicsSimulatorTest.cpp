/*
 * Drives a scroll simulator with made-up wheel events on a simulated clock and checks the offsets,
 * zoom, velocity and counters it reports. An event goes in through wheel(); a plain notch leaves a
 * remainder that timed ticks play out, so a test must run the platform's scheduler before the page
 * moves, while precise and stepped events move it at once. The fixture shares one platform, one
 * settings store and one simulator per test, and counts the changed signals. Tests often let a
 * second pass between notches so that the acceleration for quick notches can't alter the expected
 * numbers.
 */
#include "engine/ScrollSmoother.h"
#include "model/SettingsStore.h"
#include "platform/InputEvent.h"
#include "platform/sim/SimPlatform.h"
#include "ui/SmoothTheme.h"
#include "ui/panes/scroll/ScrollPhysicsSimulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace corvane {
namespace {

using Phase = ScrollGesturePhase;
constexpr auto kRuler = PlaygroundContentMode::ruler;

// Positive deltas scroll up and lower offsetY, negative ones scroll down and raise it. A fresh
// simulator sits at offset 0, so tests that scroll up without wanting an overshoot call stepDown
// first.
class ScrollPhysicsSimulatorTest : public ::testing::Test {
 protected:
  ScrollPhysicsSimulatorTest() {
    // The connection belongs to the simulator built with the fixture. A test that puts another one
    // in sim gets no more entries in changes or offsets.
    QObject::connect(sim.get(), &ScrollPhysicsSimulator::changed, [this] {
      ++changes;
      offsets.push_back(sim->offsetY());
    });
  }

  // The default location (100, 60) matters to the pointer test, which measures how far the mouse
  // has moved from there.
  static ScrollWheelInput notch(double dy, uint64_t flags = 0, double dx = 0, QPointF at = {100, 60}) {
    ScrollWheelInput input;
    input.deltaY = dy;
    input.deltaX = dx;
    input.flags = flags;
    input.location = at;
    return input;
  }
  static ScrollWheelInput precise(double dy, Phase phase, Phase momentum = Phase::none) {
    ScrollWheelInput input = notch(dy);
    input.hasPreciseDeltas = true;
    input.phase = phase;
    input.momentumPhase = momentum;
    return input;
  }

  void wheel(const ScrollWheelInput& input, PlaygroundContentMode mode = kRuler) {
    sim->processWheelEvent(input, mode);
  }
  // Runs ticks until the burst has ended; returns how many ran.
  int finishBurst() {
    // The tick that is already due runs first and isn't counted; each later one counts as one
    // advance. The limit of 100000 turns a burst that never ends into a failed check instead of a
    // hang.
    int ticks = 0;
    platform.runDue();
    while (sim->isBurstRunning() && ticks < 100000) {
      platform.advance(ScrollSmoother::kFallbackInterval);
      ++ticks;
    }
    return ticks;
  }
  // Moves the page down by `steps` × 45 in stepped mode, then leaves stepped mode.
  void stepDown(int steps, PlaygroundContentMode mode = kRuler) {
    // Stepped events move the page at once, so no burst is left behind and no time passes. Each
    // one still adds to notchCount and distance, which later sums must include.
    sim->setSteppedSimulated(true);
    for (int i = 0; i < steps; ++i) wheel(notch(-1), mode);
    sim->setSteppedSimulated(false);
  }

  // The order matters: settings is built from defaults and platform, and sim from settings and
  // platform. Destruction runs backwards, so the simulator goes before the objects it was built
  // from.
  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore settings{defaults, platform.mainScheduler(), platform.clock()};
  std::unique_ptr<ScrollPhysicsSimulator> sim =
      std::make_unique<ScrollPhysicsSimulator>(settings, platform.mainScheduler(), platform.clock());
  int changes = 0;
  std::vector<double> offsets;
};

TEST_F(ScrollPhysicsSimulatorTest, OneNotchAtTheDefaultsPlaysFortyPointsOverEighteenTicks) {
  // Three steps give 3 × 45 = 135, enough room for 40 points upwards without touching the top: 135
  // - 40 = 95.
  stepDown(3);
  ASSERT_DOUBLE_EQ(sim->offsetY(), 135);
  offsets.clear();

  wheel(notch(1));
  EXPECT_DOUBLE_EQ(sim->remainingDeltaY(), -40);
  EXPECT_EQ(sim->totalBurstFrames(), 18);
  EXPECT_TRUE(sim->isCoasting());
  // Three stepped events and this one make four.
  EXPECT_EQ(sim->notchCount(), 4);

  // The first tick comes at once, the others every 8 ms; the 19th ends the burst.
  platform.runDue();
  EXPECT_EQ(sim->coastFrames(), 1);
  EXPECT_LT(sim->offsetY(), 135);
  // Dropping the first tick's offset leaves the loop at the end with the ticks that finishBurst
  // runs.
  offsets.clear();
  const int ticks = finishBurst();
  // The first tick has already run, so 17 moving ticks and the one that ends the burst remain. The
  // duration below spans the 17 gaps between 18 moving ticks: 17 × 8 = 136 ms.
  EXPECT_EQ(ticks, 18);
  EXPECT_EQ(sim->coastFrames(), 18);
  EXPECT_NEAR(sim->offsetY(), 95, 1e-9);
  EXPECT_NEAR(sim->distance(), 135 + 40, 1e-9);
  EXPECT_NEAR(sim->coastDurationMs(), 17 * 8.0, 1e-6);
  EXPECT_FALSE(sim->isCoasting());
  EXPECT_FALSE(sim->isBraking());
  EXPECT_EQ(sim->velocity(), 0);
  EXPECT_FALSE(sim->isBurstRunning());
  // Every tick moved the page up, by shares that add up to the notch.
  for (size_t i = 1; i < offsets.size(); ++i) EXPECT_LE(offsets[i], offsets[i - 1]);
}

TEST_F(ScrollPhysicsSimulatorTest, ANotchAtTheTopOvershootsDampedAndSpringsBack) {
  wheel(notch(1));
  platform.runDue();
  double lowest = 0;
  while (sim->isBurstRunning()) {
    platform.advance(0.008);
    // The tick that ends the burst also puts the offset back to the edge, so the extreme is
    // sampled while the burst still runs.
    if (sim->isBurstRunning()) lowest = std::min(lowest, sim->offsetY());
  }
  // Pulled past the top, but less than the 40 points the notch carried.
  EXPECT_LT(lowest, -5);
  EXPECT_GT(lowest, -40);
  EXPECT_EQ(sim->offsetY(), 0);
  ASSERT_TRUE(sim->offsetAnimation());
  EXPECT_EQ(sim->offsetAnimation()->response, SmoothTheme::bouncySpring.response);

  // The bottom edge of the feed (220) stretches the same way.
  stepDown(6, PlaygroundContentMode::feed);
  ASSERT_DOUBLE_EQ(sim->offsetY(), 220);
  platform.advance(1);
  wheel(notch(-1), PlaygroundContentMode::feed);
  platform.runDue();
  double highest = 220;
  while (sim->isBurstRunning()) {
    platform.advance(0.008);
    if (sim->isBurstRunning()) highest = std::max(highest, sim->offsetY());
  }
  EXPECT_GT(highest, 225);
  EXPECT_LT(highest, 260);
  EXPECT_EQ(sim->offsetY(), 220);
}

// With acceleration 40 the factor is 2 × 40 / 60 + 1 = 2.33, so a quick second notch carries about
// 93.3 points instead of 40. The gap must be under 80 ms, as the cases at 79 and 81 ms show. A
// notch in the same direction adds to what is left; a reversed one discards it.
TEST_F(ScrollPhysicsSimulatorTest, QuickNotchesAccelerateAndReversalsReplaceTheRemainder) {
  struct Case {
    const char* name;
    double acceleration;
    double gap;
    double second;  // the second notch's delta
    double added;   // what the second notch adds to (or puts in place of) the remainder
    bool replaces;
  } cases[] = {
      {"50 ms apart: accelerated", 40, 0.05, 1, -40 * (2 * 40 / 60.0 + 1), false},
      {"79 ms apart: accelerated", 40, 0.079, 1, -40 * (2 * 40 / 60.0 + 1), false},
      {"81 ms apart: plain", 40, 0.081, 1, -40, false},
      {"acceleration 0: plain", 0, 0.01, 1, -40, false},
      {"reversed: replaced", 40, 0.05, -1, 40 * (2 * 40 / 60.0 + 1), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh simulator keeps the previous case's last notch time and remainder out of this one.
    // The settings store is shared, so the acceleration is set again for each case.
    sim = std::make_unique<ScrollPhysicsSimulator>(settings, platform.mainScheduler(), platform.clock());
    settings.scrollAcceleration.set(c.acceleration);
    stepDown(4);
    platform.advance(1);
    wheel(notch(1));
    platform.advance(c.gap);
    // Ticks run during the gap and use up part of the first notch, so the remainder is read just
    // before the second. It must still exceed a tenth of a point, or the burst would be over and
    // there would be nothing to add to or replace.
    const double before = sim->remainingDeltaY();
    ASSERT_LT(before, -0.1);
    wheel(notch(c.second));
    EXPECT_NEAR(sim->remainingDeltaY(), c.replaces ? c.added : before + c.added, 1e-9);
    // The frame plan is made again from the whole new remainder, not from the second notch alone.
    EXPECT_EQ(sim->totalBurstFrames(), ScrollSmoother::burstFrames(std::abs(sim->remainingDeltaY()), 16));
    finishBurst();
  }
}

TEST_F(ScrollPhysicsSimulatorTest, ABurstEndsOnceItsRemainderIsATenthOfAPointOrLess) {
  settings.scrollSpeed.set(0.002);  // one notch: 0.08 points
  stepDown(1);
  wheel(notch(1));
  EXPECT_NEAR(sim->remainingDeltaY(), -0.08, 1e-12);
  // The plan has at least 3 frames, yet the first tick already ends the burst: 0.08 is under the
  // limit of 0.1, whatever the frame count. The leftover is dropped, so the page stays at 45 and
  // no coast frame is counted.
  EXPECT_GE(sim->totalBurstFrames(), 3);
  platform.runDue();
  EXPECT_FALSE(sim->isCoasting());
  EXPECT_FALSE(sim->isBurstRunning());
  EXPECT_EQ(sim->offsetY(), 45);
  EXPECT_EQ(sim->coastFrames(), 0);
}

// The steps build on one another: settings changed here stay changed, since reset() restores the
// view but not the settings. Control is tested before Shift, which is seen once its behaviour is
// switched off.
TEST_F(ScrollPhysicsSimulatorTest, ModifiersZoomPanAndSpeedUpTheirWay) {
  constexpr uint64_t ctrl = EventFlags::control, shift = EventFlags::shift, cmd = EventFlags::command;
  wheel(notch(1, ctrl));
  EXPECT_DOUBLE_EQ(sim->zoomScale(), 1.08);
  EXPECT_EQ(sim->activeModifier(), QStringLiteral("Ctrl (Zoom)"));
  EXPECT_FALSE(sim->isCoasting());
  // Zooming leaves the notch counter alone, and ResetStopsTheBurstAndKeepsTheCounters relies on
  // this too.
  EXPECT_EQ(sim->notchCount(), 0);
  ASSERT_TRUE(sim->offsetAnimation());
  EXPECT_EQ(sim->offsetAnimation()->blendDuration, SmoothTheme::interactiveSpring.blendDuration);
  // A zero delta zooms out; the zoom stays within 0.5 … 2.5.
  wheel(notch(0, ctrl));
  EXPECT_DOUBLE_EQ(sim->zoomScale(), 1.0);
  // Thirty steps of 0.08 come to 2.4, more than the distance to either limit, so both loops end on
  // the limit itself.
  for (int i = 0; i < 30; ++i) wheel(notch(1, ctrl));
  EXPECT_DOUBLE_EQ(sim->zoomScale(), 2.5);
  for (int i = 0; i < 30; ++i) wheel(notch(-1, ctrl));
  EXPECT_DOUBLE_EQ(sim->zoomScale(), 0.5);
  // Precise deltas zoom in proportion; the direction setting flips it.
  wheel(precise(20, Phase::changed));
  const double before = sim->zoomScale();
  ScrollWheelInput pinch = precise(20, Phase::changed);
  pinch.flags = ctrl;
  wheel(pinch);
  // 20 points change the zoom by 0.1, here from 0.5 to 0.6. Starting at the lower limit leaves
  // room for the step up, and the inverted pinch then returns to 0.5.
  EXPECT_DOUBLE_EQ(sim->zoomScale(), before + 0.1);
  settings.zoomDirInvert.set(true);
  wheel(pinch);
  EXPECT_DOUBLE_EQ(sim->zoomScale(), before);

  // Shift pans sideways with the vertical delta, dropping the event's own horizontal one.
  sim->reset();
  wheel(notch(-1, shift, 5));
  EXPECT_EQ(sim->activeModifier(), QStringLiteral("Shift (H-Pan)"));
  // The delta of -1 becomes +40 sideways; the event's own 5 leaves no trace in the sum.
  EXPECT_DOUBLE_EQ(sim->remainingDeltaX(), 40);
  EXPECT_DOUBLE_EQ(sim->remainingDeltaY(), 0);
  platform.runDue();
  // Sideways only: the viewport's vertical glows stay dark.
  EXPECT_GT(sim->velocity(), 0);
  EXPECT_EQ(sim->signedVelocity(), 0);
  finishBurst();
  EXPECT_NEAR(sim->offsetX(), 40, 1e-9);
  EXPECT_EQ(sim->offsetY(), 0);
  settings.hScrollDirInvert.set(true);
  platform.advance(1);
  wheel(notch(1, shift));
  // Without the inversion an upward notch would give -40, the opposite of the downward one above.
  EXPECT_DOUBLE_EQ(sim->remainingDeltaX(), 40);

  // Command scrolls faster by the gain, only while its behaviour is on.
  sim->reset();
  finishBurst();
  platform.advance(1);
  settings.modScrollSpeedGain.set(2.5);
  wheel(notch(1, cmd));
  EXPECT_TRUE(sim->activeModifier().isEmpty());  // off by default: a plain notch
  EXPECT_DOUBLE_EQ(sim->remainingDeltaY(), -40);
  finishBurst();
  platform.advance(1);
  settings.cmdToFastScroll.set(true);
  wheel(notch(1, cmd));
  EXPECT_EQ(sim->activeModifier(), QStringLiteral("Super (Fast 2.5×)"));
  // One notch times the gain: 40 × 2.5 = 100. The same gain had no effect above, while
  // cmdToFastScroll was off.
  EXPECT_DOUBLE_EQ(sim->remainingDeltaY(), -100);

  // A modifier switched off counts as not held: Control falls through to Shift.
  finishBurst();
  platform.advance(1);
  settings.ctrlToZoom.set(false);
  wheel(notch(-1, ctrl | shift));
  EXPECT_EQ(sim->activeModifier(), QStringLiteral("Shift (H-Pan)"));
  settings.shiftToHScroll.set(false);
  settings.cmdToFastScroll.set(false);
  wheel(notch(-1, ctrl | shift | cmd));
  EXPECT_TRUE(sim->activeModifier().isEmpty());
}

TEST_F(ScrollPhysicsSimulatorTest, PreciseDeltasMoveThePageOneToOneThroughTheirPhases) {
  // The steps run before verticalInvert and scrollSpeed are changed, so the start is 4 × 45 = 180.
  stepDown(4);
  settings.verticalInvert.set(true);  // precise deltas ignore it
  settings.scrollSpeed.set(3);        // and the speed
  platform.advance(1);
  wheel(precise(0, Phase::began));
  // The beginning of a gesture counts as one notch; its later changes, momentum and end add none,
  // so the count is still 5 at the end.
  EXPECT_EQ(sim->notchCount(), 5);
  EXPECT_FALSE(sim->isCoasting());
  EXPECT_EQ(sim->coastFrames(), 0);
  platform.advance(0.016);
  wheel(precise(10, Phase::changed));
  EXPECT_DOUBLE_EQ(sim->offsetY(), 170);
  EXPECT_TRUE(sim->isCoasting());
  EXPECT_EQ(sim->coastFrames(), 1);
  // The coast is timed from the event that began the gesture, 16 ms earlier, and not from the
  // first movement.
  EXPECT_NEAR(sim->coastDurationMs(), 16, 1e-6);
  // The new sample enters the average with weight 0.3 and the old value is 0: 0.3 × 10 × 120 =
  // 360. The sign is kept apart in signedVelocity, which is negative while the page moves up.
  EXPECT_DOUBLE_EQ(sim->velocity(), 0.3 * 10 * 120);
  EXPECT_LT(sim->signedVelocity(), 0);
  EXPECT_FALSE(sim->isBurstRunning());
  // Momentum keeps it coasting; the end of the gesture ends it.
  wheel(precise(-4, Phase::none, Phase::changed));
  EXPECT_DOUBLE_EQ(sim->offsetY(), 174);
  EXPECT_TRUE(sim->isCoasting());
  EXPECT_GT(sim->signedVelocity(), 0);
  EXPECT_EQ(sim->coastFrames(), 2);
  wheel(precise(0, Phase::none, Phase::ended));
  EXPECT_FALSE(sim->isCoasting());
  EXPECT_EQ(sim->velocity(), 0);
  EXPECT_EQ(sim->notchCount(), 5);
  // Distance adds up movement in both directions: 180 from the steps, then 10 up and 4 down,
  // although the page ends at 174.
  EXPECT_DOUBLE_EQ(sim->distance(), 180 + 14);
}

TEST_F(ScrollPhysicsSimulatorTest, AnEventThatStopsABurstDropsWhatItHadLeft) {
  stepDown(4);
  platform.advance(1);
  wheel(notch(1));
  // After 20 ms an 18-frame burst is still under way, so there is a remainder to drop.
  platform.advance(0.02);
  ASSERT_TRUE(sim->isBurstRunning());
  wheel(precise(2, Phase::changed));
  EXPECT_FALSE(sim->isBurstRunning());
  EXPECT_EQ(sim->remainingDeltaY(), 0);
  // The next notch carries its own 40 points only.
  wheel(precise(0, Phase::ended));
  platform.advance(1);
  wheel(notch(1));
  EXPECT_DOUBLE_EQ(sim->remainingDeltaY(), -40);

  // The same check for a stepped event: the remainder of the notch above must not come back in the
  // next one.
  platform.advance(0.02);
  sim->setSteppedSimulated(true);
  wheel(notch(-1));
  sim->setSteppedSimulated(false);
  platform.advance(1);
  wheel(notch(1));
  EXPECT_DOUBLE_EQ(sim->remainingDeltaY(), -40);
}

TEST_F(ScrollPhysicsSimulatorTest, SteppedModeMovesFortyFivePointsWithinThePage) {
  wheel(notch(-1));  // a burst that the stepped events stop
  platform.runDue();
  sim->setSteppedSimulated(true);
  const double before = sim->offsetY();
  wheel(notch(-1));
  EXPECT_FALSE(sim->isBurstRunning());
  EXPECT_FALSE(sim->isCoasting());
  EXPECT_EQ(sim->velocity(), 0);
  EXPECT_EQ(sim->coastFrames(), 0);
  EXPECT_EQ(sim->coastDurationMs(), 0);
  EXPECT_DOUBLE_EQ(sim->offsetY(), before + 45);
  ASSERT_TRUE(sim->offsetAnimation());
  EXPECT_EQ(sim->offsetAnimation()->response, ScrollPhysicsSimulator::kSteppedSpring.response);

  // The reset goes back to offset 0 but leaves stepped mode on, so the table below still moves in
  // steps of 45.
  sim->reset();
  // Each row starts where the one before ended, so their order matters. Just the sign of the
  // vertical delta counts: -3 moves 45 like -1, 2 moves 45 up, and 0 counts as down. On the feed
  // 180 + 45 would be 225 and is held at 220.
  struct Step {
    ScrollWheelInput input;
    PlaygroundContentMode mode;
    double offset;
  } steps[] = {
      {notch(1), kRuler, 0},                                // never above the top
      {notch(-1), kRuler, 45},                              // down
      {precise(-3, Phase::changed), kRuler, 90},            // precise events step too
      {notch(0, EventFlags::shift), kRuler, 135},           // Shift pan: no vertical delta, down
      {notch(-1), PlaygroundContentMode::feed, 180},        //
      {notch(-1), PlaygroundContentMode::feed, 220},        // never below the end
      {notch(-1, 0, 0), PlaygroundContentMode::feed, 220},  //
      {notch(2), PlaygroundContentMode::feed, 175},         // up
  };
  // reset() keeps the counters, so the sums below are taken from here.
  const int64_t notches = sim->notchCount();
  const double distance = sim->distance();
  int i = 0;
  for (const Step& s : steps) {
    wheel(s.input, s.mode);
    EXPECT_DOUBLE_EQ(sim->offsetY(), s.offset) << "step " << i++;
  }
  EXPECT_EQ(sim->notchCount(), notches + 8);
  // A step held back by an edge still adds its full 45 points: the first row moves nothing and the
  // sixth just 40, yet all eight count.
  EXPECT_DOUBLE_EQ(sim->distance(), distance + 8 * 45);
  EXPECT_EQ(sim->offsetX(), 0);
}

TEST_F(ScrollPhysicsSimulatorTest, VelocityIsAnAverageAndThePeakFallsBackTwoSecondsAfterTheLastRise) {
  stepDown(4);
  platform.advance(1);
  wheel(notch(1));
  platform.runDue();
  // What the first tick took from the 40 points is the distance it moved. The peak takes that raw
  // speed, while velocity takes 0.3 of it.
  const double firstSample = 40 - std::abs(sim->remainingDeltaY());
  EXPECT_NEAR(sim->velocity(), 0.3 * firstSample * 120, 1e-9);
  EXPECT_NEAR(sim->peakVelocity(), firstSample * 120, 1e-9);
  // Five zeros to begin with, the new value last; never more than 16.
  ASSERT_EQ(sim->sampleCount(), 6);
  EXPECT_EQ(sim->sample(0), 0);
  EXPECT_DOUBLE_EQ(sim->sample(5), sim->velocity());
  finishBurst();
  // Five zeros and 18 coast frames would make more than 16 samples, so the oldest have been
  // dropped and the newest sits at index 15.
  EXPECT_EQ(sim->sampleCount(), 16);
  EXPECT_DOUBLE_EQ(sim->recentSamples().back(), sim->sample(15));
  const double peak = sim->peakVelocity();
  EXPECT_GT(peak, 0);

  // A second burst with a higher peak 1 s later holds the peak 2 s from then.
  platform.advance(1);
  const double secondStart = platform.clock().now();
  wheel(notch(4));
  finishBurst();
  const double secondPeak = sim->peakVelocity();
  EXPECT_GT(secondPeak, peak);
  // Its first tick, the largest step, set the peak.
  platform.advance(secondStart + 1.999 - platform.clock().now());
  EXPECT_DOUBLE_EQ(sim->peakVelocity(), secondPeak);
  platform.advance(0.002);
  EXPECT_EQ(sim->peakVelocity(), 0);  // the velocity at rest
}

// Distances are measured in a straight line from the notch at (100, 60). The diagonal case moves
// 2.1 and 2.9 points, each less than 3.5, but √(4.41 + 8.41) ≈ 3.58 ends the burst.
TEST_F(ScrollPhysicsSimulatorTest, APointerMoveOfThreeAndAHalfPointsEndsTheBurst) {
  struct Case {
    QPointF to;
    bool stopOnMove;
    bool ends;
  } cases[] = {
      {{100, 63.4}, true, false},
      {{100, 63.5}, true, true},
      {{97.9, 57.1}, true, true},  // diagonally
      {{130, 90}, false, false},
  };
  for (const Case& c : cases) {
    settings.stopScrollOnMouseMove.set(c.stopOnMove);
    platform.advance(1);
    wheel(notch(-1));
    platform.runDue();
    ASSERT_TRUE(sim->isCoasting());
    sim->handleMouseMove(c.to, kRuler);
    EXPECT_EQ(!sim->isCoasting(), c.ends) << c.to.x() << "," << c.to.y();
    EXPECT_EQ(!sim->isBurstRunning(), c.ends);
    // The cases that leave the burst running must play it out, or its remainder would run on into
    // the next case.
    finishBurst();
  }
  // At rest a move does nothing at all.
  const int before = changes;
  sim->handleMouseMove({500, 500}, kRuler);
  EXPECT_EQ(changes, before);
}

TEST_F(ScrollPhysicsSimulatorTest, SettingsAreReadWhenUsed) {
  stepDown(4);
  platform.advance(1);
  wheel(notch(1));
  platform.runDue();
  EXPECT_FALSE(sim->isBraking());
  // A brake point lowered mid-burst brakes from the next tick; the plan keeps its length.
  settings.scrollBrakePoint.set(0.1);
  settings.scrollDuration.set(100);
  platform.advance(0.008);
  EXPECT_TRUE(sim->isBraking());
  EXPECT_EQ(sim->totalBurstFrames(), 18);
  finishBurst();
  platform.advance(1);
  settings.scrollSpeed.set(2);
  wheel(notch(1));
  EXPECT_DOUBLE_EQ(sim->remainingDeltaY(), -80);
  EXPECT_EQ(sim->totalBurstFrames(), ScrollSmoother::burstFrames(80, 100));
}

TEST_F(ScrollPhysicsSimulatorTest, ResetStopsTheBurstAndKeepsTheCounters) {
  stepDown(2);
  // This zoom gives the reset something to undo but isn't counted, so the total is 2 steps + 1
  // notch = 3.
  wheel(notch(1, EventFlags::control));
  platform.advance(1);
  wheel(notch(-1));
  platform.advance(0.03);
  ASSERT_TRUE(sim->isBurstRunning());
  const double distance = sim->distance();
  sim->reset();
  EXPECT_FALSE(sim->isBurstRunning());
  EXPECT_EQ(sim->offsetY(), 0);
  EXPECT_EQ(sim->offsetX(), 0);
  EXPECT_EQ(sim->zoomScale(), 1);
  EXPECT_EQ(sim->velocity(), 0);
  EXPECT_FALSE(sim->isCoasting());
  EXPECT_TRUE(sim->activeModifier().isEmpty());
  EXPECT_EQ(sim->remainingDeltaY(), 0);
  EXPECT_EQ(sim->distance(), distance);
  EXPECT_EQ(sim->notchCount(), 3);
  EXPECT_GT(sim->peakVelocity(), 0);
  ASSERT_TRUE(sim->offsetAnimation());
  EXPECT_EQ(sim->offsetAnimation()->response, SmoothTheme::snappySpring.response);
  // A tick left over from the stopped burst would run in this second and move the page away from
  // 0.
  platform.advance(1);
  EXPECT_EQ(sim->offsetY(), 0);
}

TEST_F(ScrollPhysicsSimulatorTest, EachTickAndEventSignalsOnceAndOnlyForRealChanges) {
  stepDown(4);
  platform.advance(1);
  changes = 0;
  wheel(notch(1));
  EXPECT_EQ(changes, 1);
  // One signal comes from the event, one from the first tick, which finishBurst doesn't count, and
  // one from each counted tick.
  const int ticks = finishBurst();
  // Every tick moved the page; the last one ended the burst.
  EXPECT_EQ(changes, 1 + ticks + 1);
  changes = 0;
  // Three calls that change nothing: stepped mode is already off, the page at 180 - 40 = 140 is
  // below the limit of 1000, and the pointer moves while the page rests. A limit of 100 then does
  // pull the page up.
  sim->setSteppedSimulated(false);
  sim->limitOffsetY(1000);
  sim->handleMouseMove({0, 0}, kRuler);
  EXPECT_EQ(changes, 0);
  sim->limitOffsetY(100);
  EXPECT_EQ(changes, 1);
  EXPECT_DOUBLE_EQ(sim->offsetY(), 100);
}

TEST_F(ScrollPhysicsSimulatorTest, NothingRunsAfterDestruction) {
  // Tasks pending before the first notch aren't the burst's, so the count must return to this
  // number rather than to zero.
  const int idle = platform.simMainScheduler().pendingTasks();
  wheel(notch(-1));
  platform.runDue();
  ASSERT_GT(platform.simMainScheduler().pendingTasks(), idle);
  // This resets the pointer and so destroys the simulator; it isn't the simulator's own reset(). A
  // tick that stayed scheduled would then run on a destroyed object.
  sim.reset();
  EXPECT_EQ(platform.simMainScheduler().pendingTasks(), idle);
  platform.advance(5);
  EXPECT_EQ(changes, 2);  // the notch and the first tick
}

TEST_F(ScrollPhysicsSimulatorTest, OffsetXStaysWithinItsRangeWhateverTheInput) {
  settings.shiftToHScroll.set(false);
  // One simulator takes all the values in turn. A NaN offset would fail both comparisons, and the
  // 3.0 after it checks that the offset is still usable.
  for (double dx : {-100.0, 1e9, std::nan(""), 3.0, -1e300}) {
    ScrollWheelInput input = precise(0, Phase::changed);
    input.deltaX = dx;
    wheel(input);
    EXPECT_GE(sim->offsetX(), 0) << dx;
    EXPECT_LE(sim->offsetX(), ScrollPhysicsSimulator::kMaxOffsetX) << dx;
  }
}

}  // namespace
}  // namespace corvane
