/*
 * Drives a ScrollSmoother with simulated wheel notches, time and display frames, and checks the
 * pixel events it posts in their place. A test sends a notch through take(), fires frames or moves
 * the clock, then reads the posted events back as one list per field. A notch only starts or
 * extends a burst; distance comes out as frames fire. The simulated link fires frames only on
 * request, while platform.advance() runs timers, such as the fallback timer and follow-up events.
 * Cases that share one smoother clear the poster and let a second pass, so neither old events nor
 * acceleration carry over.
 */
#include "engine/ScrollSmoother.h"
#include "model/SettingsStore.h"
#include "platform/sim/SimPlatform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>

using namespace corvane;
using ::testing::Each;
using ::testing::ElementsAre;

namespace {

namespace F = EventField;

class ScrollSmootherTest : public ::testing::Test {
 protected:
  // Displays are in place before the smoother is built. The second starts at x = 1600, where the
  // first ends, so a notch at x = 2000 belongs to display 2.
  void SetUp() override {
    platform.simDisplays().setDisplays(
        {SimDisplays::make(1, QRectF(0, 0, 1600, 1000)), SimDisplays::make(2, QRectF(1600, 0, 1920, 1080))});
    make();
  }

  void make() {
    // The old smoother has to go first: a plain assignment would build the new one while the old
    // one still held its link, and link() would then find the old link at the front.
    smoother.reset();
    smoother = std::make_unique<ScrollSmoother>(settings, platform);
  }

  // A wheel notch of `lines` lines (negative: the other way) at `at`.
  static InputEvent notch(int lines, QPointF at = QPointF(400, 300), uint64_t flags = 0,
                          int horizontalLines = 0) {
    // Only the line fields are filled. Tests that need pixel deltas, a scroll phase or the
    // continuous flag set them on the returned event.
    InputEvent event(EventType::scrollWheel, at, flags);
    event.setIntegerField(F::scrollWheelEventDeltaAxis1, lines);
    event.setIntegerField(F::scrollWheelEventDeltaAxis2, horizontalLines);
    return event;
  }

  // Sends the event and returns true when the smoother kept it. An empty result means the event
  // was swallowed to be replayed as a burst; a returned event means it was passed on.
  bool take(const InputEvent& event, std::optional<QString> app = std::nullopt) {
    return !smoother->handleScrollEvent(event, app).has_value();
  }

  // Needs a smoother whose link was created: after setCreationFails(true) and make() there is no
  // front element to refer to.
  SimDisplayLink& link() { return *platform.simDisplayLinkFactory().links().front(); }

  // Fires frames until the burst has ended (its ended event included); returns how many.
  int finishBurst(int limit = 10000) {
    // The limit turns a burst that does not end into a wrong frame count instead of a test that
    // hangs.
    int frames = 0;
    while (smoother->isAnimating() && frames < limit) {
      platform.simDisplayLinkFactory().runFrames(1);
      ++frames;
    }
    return frames;
  }

  // Returns a copy, so a list kept in a test stays as it was while later frames add events.
  std::vector<PostedEvent> posted() { return platform.simEventPoster().posted(); }
  // One value per posted event, in posting order, so the same index in two of these lists means
  // the same event.
  std::vector<int64_t> field(uint32_t f) {
    std::vector<int64_t> values;
    for (const PostedEvent& p : posted()) values.push_back(p.event.integerField(f));
    return values;
  }
  // Axis 1 is vertical and axis 2 horizontal, here and in the line and fixed-point fields.
  std::vector<int64_t> pixelsY() { return field(F::scrollWheelEventPointDeltaAxis1); }
  std::vector<int64_t> pixelsX() { return field(F::scrollWheelEventPointDeltaAxis2); }
  // A burst reads 1 for its first event, 2 for the ones between and 4 for the end event, which
  // moves nothing.
  std::vector<int64_t> phases() { return field(F::scrollWheelEventScrollPhase); }
  static int64_t count(const std::vector<int64_t>& v, int64_t value) {
    return std::count(v.begin(), v.end(), value);
  }
  static int64_t sum(const std::vector<int64_t>& v) {
    return std::accumulate(v.begin(), v.end(), int64_t(0));
  }

  // The order of these members matters: they are destroyed in reverse, so the smoother goes first,
  // while the settings and the platform it was built on still exist.
  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore settings{defaults, platform.mainScheduler(), platform.clock()};
  std::unique_ptr<ScrollSmoother> smoother;
};

}  // namespace

TEST_F(ScrollSmootherTest, OneNotchPostsTheWorkedExampleBurst) {
  ASSERT_TRUE(take(notch(1)));
  EXPECT_TRUE(smoother->isAnimating());
  EXPECT_TRUE(posted().empty());  // nothing before the first frame
  // burstFrames(40, 16) gives 18 moving frames, and one more frame posts the end event.
  EXPECT_EQ(finishBurst(), 19);

  std::vector<int64_t> pixels = pixelsY();
  ASSERT_EQ(pixels.size(), 19u);
  EXPECT_EQ(pixels.back(), 0);
  // The end event's zero is taken off so that the list below holds just the 18 moving frames,
  // which add up to the 40 px of one line.
  pixels.pop_back();
  EXPECT_THAT(pixels, ElementsAre(3, 3, 2, 3, 3, 3, 2, 3, 2, 2, 3, 2, 2, 1, 2, 2, 1, 1));
  EXPECT_EQ(sum(pixels), 40);

  // Starts with 19 times "changed" and overwrites both ends, giving 1, then seventeen 2s, then 4.
  std::vector<int64_t> expectedPhases(19, 2);
  expectedPhases.front() = 1;
  expectedPhases.back() = 4;
  EXPECT_EQ(phases(), expectedPhases);
  EXPECT_THAT(field(F::eventSourceUserData), Each(kSyntheticEventTag));
  EXPECT_THAT(field(F::scrollWheelEventIsContinuous), Each(1));
  EXPECT_THAT(field(F::scrollWheelEventMomentumPhase), Each(0));
  EXPECT_THAT(pixelsX(), Each(0));
  for (const PostedEvent& p : posted()) {
    EXPECT_EQ(p.location, EventTapLocation::hid);
    EXPECT_EQ(p.event.location(), QPointF(400, 300));
  }
  // Fixed point carries the fraction the integer stream leaves for later.
  EXPECT_EQ(field(F::scrollWheelEventFixedPtDeltaAxis1).back(), 0);
  // One pixel is 65536 in fixed point. The first frame covers a little more than 3 px: the integer
  // field says 3, and the rest is carried into later frames.
  EXPECT_GT(field(F::scrollWheelEventFixedPtDeltaAxis1).front(), 3 * 65536);
  EXPECT_FALSE(link().isRunning());
}

// Checks that rounding to whole pixels loses less than one pixel over a whole burst, whatever the
// speed, length or easing. The expected distance is lines × 40 × speed, plus the boost for quick
// notches.
TEST_F(ScrollSmootherTest, IntegerSumOfABurstIsTheAccumulatedDistance) {
  struct Case {
    const char* name;
    std::vector<int> lines;  // one notch each, 50 ms apart
    double speed, duration, brakePoint;
    // Signed pixels, possibly fractional: two lines at speed 0.37 make 29.6, so a sum of 29 or 30
    // passes.
    double distance;
  };
  // In the second case the later notch comes after 50 ms and counts 40 × (1 + 40/30) = 93.33, so
  // both together make 133.33.
  const std::vector<Case> cases = {
      {"one line", {1}, 1, 16, 1, 40},
      {"two quick lines", {1, 1}, 1, 16, 1, 40 + 40 * (1 + 40.0 / 30)},
      {"downwards", {-3}, 1, 16, 1, -120},
      {"odd speed", {2}, 0.37, 9, 0.5, 80 * 0.37},
      {"front-loaded", {5}, 1.5, 40, 0.0, 300},
      {"short", {1}, 0.1, 2, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.simEventPoster().clear();
    settings.scrollSpeed.set(c.speed);
    settings.scrollDuration.set(c.duration);
    settings.scrollBrakePoint.set(c.brakePoint);
    platform.advance(1);  // no acceleration from the previous case
    for (size_t i = 0; i < c.lines.size(); ++i) {
      // Only the clock moves here and no frame fires, so the second notch joins a burst that has
      // not posted anything yet. That is why a single began phase is expected below.
      if (i) platform.advance(0.05);
      ASSERT_TRUE(take(notch(c.lines[i])));
    }
    finishBurst();
    EXPECT_LT(std::abs(double(sum(pixelsY())) - c.distance), 1.0) << sum(pixelsY());
    EXPECT_EQ(count(phases(), 1), 1);
    EXPECT_EQ(phases().back(), 4);
  }
}

TEST_F(ScrollSmootherTest, QuickNotchesAccelerateAndRestartOneLongerBurst) {
  ASSERT_TRUE(take(notch(1)));
  // The second argument is the time per frame. Three frames of a third of 50 ms put the next notch
  // at the same gap as the accelerated case above.
  platform.simDisplayLinkFactory().runFrames(3, 0.05 / 3);  // 50 ms of frames
  ASSERT_TRUE(take(notch(1)));
  // 40 + 93.33 px: a 24-frame burst from its first frame, with no second began phase.
  EXPECT_EQ(finishBurst(), 25);
  EXPECT_EQ(posted().size(), 3u + 25u);
  EXPECT_EQ(count(phases(), 1), 1);
  // Earlier frames are not taken off the total, so the burst eases over all of it again.
  const std::vector<int64_t> all = pixelsY();
  // (Plus what the first frames left below a pixel.)
  EXPECT_NEAR(double(sum(std::vector<int64_t>(all.begin() + 3, all.end()))), 40 + 40 * (1 + 40.0 / 30), 1.0);

  platform.simEventPoster().clear();
  // Keeps the next notch clear of the boosted pair, so that it counts a plain 40 px.
  platform.advance(0.1);
  ASSERT_TRUE(take(notch(1)));
  platform.advance(0.1);  // 100 ms: no boost
  ASSERT_TRUE(take(notch(1)));
  finishBurst();
  EXPECT_EQ(sum(pixelsY()), 80);
}

// Two lines down one axis leave 80 px pending and one line leaves 40 px on the other. The opposite
// notch throws the 80 away and starts at -40; adding it up instead would give +40. The horizontal
// 40 is untouched.
TEST_F(ScrollSmootherTest, ReversalRestartsOnlyThatAxis) {
  ASSERT_TRUE(take(notch(2, QPointF(400, 300), 0, 1)));  // 80 down-ish, 40 across
  platform.advance(0.2);
  ASSERT_TRUE(take(notch(-1)));  // reverses vertical only
  finishBurst();
  EXPECT_EQ(sum(pixelsY()), -40);
  EXPECT_EQ(sum(pixelsX()), 40);
}

// Three kinds of event are handed back: one flagged continuous, one that already carries a scroll
// phase, and one without any delta. None of them may start a burst or disturb the timing used for
// acceleration.
TEST_F(ScrollSmootherTest, EventsItDoesNotSmoothComeBackUntouched) {
  InputEvent continuous = notch(1);
  continuous.setIntegerField(F::scrollWheelEventIsContinuous, 1);
  InputEvent inGesture = notch(1);
  inGesture.setIntegerField(F::scrollWheelEventScrollPhase, 2);
  const InputEvent empty = notch(0);

  // Leaves a recent notch behind. If one of the returned events below updated its time, the last
  // notch would seem to follow after 50 ms and give 93 px rather than 40.
  ASSERT_TRUE(take(notch(1)));
  finishBurst();
  platform.simEventPoster().clear();
  platform.advance(0.05);
  for (const InputEvent& event : {continuous, inGesture, empty}) {
    const std::optional<InputEvent> back = smoother->handleScrollEvent(event, std::nullopt);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, event);
  }
  EXPECT_FALSE(smoother->isAnimating());
  // The empty event did not count as a notch: 100 ms after the last one, no boost.
  platform.advance(0.05);
  ASSERT_TRUE(take(notch(1)));
  finishBurst();
  EXPECT_EQ(sum(pixelsY()), 40);
}

// When a line delta is present, the pixel delta is ignored: one line with 7 px gives 40, neither 7
// nor 47. Pixels count only when both line deltas are zero, and then one to one at speed 1.
TEST_F(ScrollSmootherTest, LineDeltasWinOverPixelDeltas) {
  InputEvent both = notch(1);
  both.setIntegerField(F::scrollWheelEventPointDeltaAxis1, 7);
  ASSERT_TRUE(take(both));
  finishBurst();
  EXPECT_EQ(sum(pixelsY()), 40);

  platform.simEventPoster().clear();
  platform.advance(1);
  InputEvent pixels = notch(0);
  pixels.setIntegerField(F::scrollWheelEventPointDeltaAxis1, 7);
  pixels.setIntegerField(F::scrollWheelEventPointDeltaAxis2, -5);
  ASSERT_TRUE(take(pixels));
  finishBurst();
  EXPECT_EQ(sum(pixelsY()), 7);
  EXPECT_EQ(sum(pixelsX()), -5);
}

// With the setting on, Shift moves the one vertical line to the horizontal axis, giving 40 px, or
// -40 when inverted. With it off, both axes keep their own lines: 1 × 40 = 40 and 3 × 40 = 120.
TEST_F(ScrollSmootherTest, ShiftTurnsVerticalNotchesSideways) {
  struct Case {
    bool shiftToH, invert;
    int64_t y, x;
  };
  for (const Case& c : {Case{true, false, 0, 40}, Case{true, true, 0, -40}, Case{false, false, 40, 120}}) {
    SCOPED_TRACE(::testing::Message() << c.shiftToH << c.invert);
    settings.shiftToHScroll.set(c.shiftToH);
    settings.hScrollDirInvert.set(c.invert);
    platform.simEventPoster().clear();
    platform.advance(1);
    // The notch's own sideways lines are dropped when Shift redirects it.
    ASSERT_TRUE(take(notch(1, QPointF(400, 300), EventFlags::shift, 3)));
    finishBurst();
    EXPECT_EQ(sum(pixelsY()), c.y);
    EXPECT_EQ(sum(pixelsX()), c.x);
  }
}

// Speed doubles both axes to 80 px, while the vertical inversion flips the sign of that axis
// alone.
TEST_F(ScrollSmootherTest, InversionAndSpeedApplyPerAxis) {
  settings.verticalInvert.set(true);
  settings.scrollSpeed.set(2);
  ASSERT_TRUE(take(notch(1, QPointF(400, 300), 0, 1)));
  finishBurst();
  EXPECT_EQ(sum(pixelsY()), -80);
  EXPECT_EQ(sum(pixelsX()), 80);
}

// The frame count grows with distance up to 2.8 times the duration and is cut to a whole number.
// It must stay between 3 and kMaxFrames even for NaN, infinite or negative input.
TEST_F(ScrollSmootherTest, BurstLengthIsBoundedForAnySetting) {
  EXPECT_EQ(ScrollSmoother::burstFrames(40, 16), 18);
  // About the distance of two notches 50 ms apart, which is why the acceleration test expects 24 +
  // 1 frames.
  EXPECT_EQ(ScrollSmoother::burstFrames(133.34, 16), 24);
  EXPECT_EQ(ScrollSmoother::burstFrames(1, 2), 3);      // never under 3
  EXPECT_EQ(ScrollSmoother::burstFrames(480, 10), 28);  // factor 2.8
  EXPECT_EQ(ScrollSmoother::burstFrames(1e9, 10), 28);  // and never more
  EXPECT_EQ(ScrollSmoother::burstFrames(40, 1e300), ScrollSmoother::kMaxFrames);
  EXPECT_EQ(ScrollSmoother::burstFrames(40, std::numeric_limits<double>::quiet_NaN()), 3);
  // An infinite distance takes the largest factor: 16 × 2.8 = 44.8, cut to 44.
  EXPECT_EQ(ScrollSmoother::burstFrames(std::numeric_limits<double>::infinity(), 16), 44);
  EXPECT_EQ(ScrollSmoother::burstFrames(40, -5), 3);

  // The same lower bound seen through the settings: 3 moving frames plus the end event make 4.
  settings.scrollDuration.set(2);
  ASSERT_TRUE(take(notch(1)));
  EXPECT_EQ(finishBurst(), 4);
}

// Converting a double outside an integer's range is undefined in C++, so a delta has to be clamped
// before it goes into an event field. These cases push NaN and huge values through each setting
// that feeds the calculation.
TEST_F(ScrollSmootherTest, HugeOrUnreadableSettingsSaturateInsteadOfBreaking) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    double speed, duration, brakePoint;
  };
  for (const Case& c :
       {Case{"huge speed", 1e300, 16, 1}, Case{"NaN speed", nan, 16, 1}, Case{"NaN duration", 1, nan, 1},
        Case{"NaN brake point", 1, 16, nan}, Case{"huge duration", 1e300, 1e300, 1e300}}) {
    SCOPED_TRACE(c.name);
    settings.scrollSpeed.set(c.speed);
    settings.scrollDuration.set(c.duration);
    settings.scrollBrakePoint.set(c.brakePoint);
    platform.simEventPoster().clear();
    platform.advance(1);
    ASSERT_TRUE(take(notch(1)));
    // Five frames are enough to see the deltas. Running to the end could take up to kMaxFrames for
    // the huge duration.
    platform.simDisplayLinkFactory().runFrames(5);
    for (int64_t p : pixelsY()) {
      EXPECT_GE(p, std::numeric_limits<int32_t>::min());
      EXPECT_LE(p, std::numeric_limits<int32_t>::max());
    }
    // Ends whatever is still running. A burst that was already over has posted its 4, and an idle
    // cancel adds nothing, so the last phase is 4 either way.
    smoother->cancelScrollAnimation();
    EXPECT_EQ(phases().back(), 4);
  }
  // Pins the exact limits: one line at this speed is 4e301 px, far beyond both fields, so the
  // pixel field stops at the 32-bit maximum and the fixed-point field at the 64-bit one.
  settings.scrollSpeed.set(1e300);
  settings.scrollDuration.set(16);
  settings.scrollBrakePoint.set(1);
  platform.simEventPoster().clear();
  platform.advance(1);
  ASSERT_TRUE(take(notch(1)));
  platform.simDisplayLinkFactory().runFrames(1);
  EXPECT_EQ(pixelsY().front(), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(field(F::scrollWheelEventFixedPtDeltaAxis1).front(), std::numeric_limits<int64_t>::max());
}

// Time is held to 0..1 and the brake point to 0.05..0.95, so values outside give exactly the
// result of the nearest bound. At brake point 0.5 the curve is a plain cubic: for t = 0.5 it gives
// 1 - 0.125 = 0.875. A lower brake point covers more of the distance early.
TEST_F(ScrollSmootherTest, EasingClampsTimeAndBrakePoint) {
  EXPECT_EQ(ScrollSmoother::easeOutCubic(-1, 1), 0);
  EXPECT_EQ(ScrollSmoother::easeOutCubic(2, 1), 1);
  EXPECT_DOUBLE_EQ(ScrollSmoother::easeOutCubic(0.5, 0.5), 1 - std::pow(0.5, 3.0));
  for (double t : {0.1, 0.3, 0.7}) {
    EXPECT_EQ(ScrollSmoother::easeOutCubic(t, 0), ScrollSmoother::easeOutCubic(t, 0.05));
    EXPECT_EQ(ScrollSmoother::easeOutCubic(t, 0.95), ScrollSmoother::easeOutCubic(t, 1.0));
    EXPECT_GT(ScrollSmoother::easeOutCubic(t, 0.05), ScrollSmoother::easeOutCubic(t, 0.95));
  }
}

TEST_F(ScrollSmootherTest, PointerMovesAndCancelEndTheBurstOnce) {
  smoother->cancelScrollAnimation();
  smoother->handleMouseMove(QPointF(900, 900));
  EXPECT_TRUE(posted().empty());  // idle: nothing at all

  ASSERT_TRUE(take(notch(1)));
  platform.simDisplayLinkFactory().runFrames(2);
  // This point is 3 px from the notch, and the burst goes on. The next one is 3.5 px away and ends
  // it.
  smoother->handleMouseMove(QPointF(403, 300));
  EXPECT_TRUE(smoother->isAnimating());
  smoother->handleMouseMove(QPointF(400, 303.5));
  EXPECT_FALSE(smoother->isAnimating());
  // Two frames posted 1 and 2; the 4 came straight from the pointer move, without waiting for a
  // frame.
  EXPECT_THAT(phases(), ElementsAre(1, 2, 4));
  EXPECT_EQ(pixelsY().back(), 0);
  EXPECT_FALSE(link().isRunning());
  // Neither a second cancel nor frames fired after the end may add events, so the total stays at
  // three.
  smoother->cancelScrollAnimation();
  platform.simDisplayLinkFactory().runFrames(3);
  EXPECT_EQ(posted().size(), 3u);

  // The next notch starts a new gesture.
  ASSERT_TRUE(take(notch(1)));
  platform.simDisplayLinkFactory().runFrames(1);
  EXPECT_EQ(phases().back(), 1);
}

TEST_F(ScrollSmootherTest, MoreSmoothAddsAFollowUpEventWhileTheBurstRuns) {
  settings.scrollMoreSmooth.set(5);
  ASSERT_TRUE(take(notch(3)));
  platform.simDisplayLinkFactory().fireFrame();
  const double frameTime = platform.clock().now();
  // Taken from the fixed-point field because the integer field has lost the fraction needed below.
  const double frameDelta = double(field(F::scrollWheelEventFixedPtDeltaAxis1).front()) / 65536;
  platform.advance(0.004);
  ASSERT_EQ(posted().size(), 2u);
  EXPECT_NEAR(posted()[1].time - frameTime, 0.004, 1e-9);
  EXPECT_EQ(phases()[1], 2);
  // 0.3 of the frame's own delta (plus the sub-pixel remainder the frame left).
  const double extra = double(field(F::scrollWheelEventFixedPtDeltaAxis1)[1]) / 65536;
  // If the frame covered 9.4 px, it posted 9 and kept 0.4, so the follow-up would carry 0.3 × 9.4
  // + 0.4 = 3.22 px. The tolerance leaves room for rounding to 1/65536.
  EXPECT_NEAR(extra, 0.3 * frameDelta + (frameDelta - std::trunc(frameDelta)), 1e-4);

  platform.simDisplayLinkFactory().fireFrame();
  smoother->cancelScrollAnimation();
  // Includes the end event from the cancel. From here on this local hides the fixture's count()
  // helper.
  const size_t count = posted().size();
  platform.advance(0.01);
  EXPECT_EQ(posted().size(), count);  // the burst ended before it came due

  // Nor does it go into the next burst, begun before it came due.
  ASSERT_TRUE(take(notch(3)));
  platform.simDisplayLinkFactory().fireFrame();
  smoother->cancelScrollAnimation();
  ASSERT_TRUE(take(notch(3)));
  // Reaches the moment the cancelled burst's follow-up was due. If it still ran, a 2 would stand
  // between the 4 and the second 1.
  platform.advance(0.004);
  platform.simDisplayLinkFactory().fireFrame();
  const std::vector<int64_t> all = phases();
  EXPECT_THAT(std::vector<int64_t>(all.begin() + std::ptrdiff_t(count), all.end()), ElementsAre(1, 4, 1));
}

TEST_F(ScrollSmootherTest, WithoutADisplayLinkAnEightMillisecondTimerDrivesTheBurst) {
  platform.simDisplayLinkFactory().setCreationFails(true);
  // The link is requested when a smoother is built, so the one from SetUp() still has its link and
  // must be replaced.
  make();
  ASSERT_FALSE(smoother->hasDisplayLink());
  const double start = platform.clock().now();
  ASSERT_TRUE(take(notch(1)));
  platform.advance(0.0079);
  EXPECT_TRUE(posted().empty());
  platform.advance(0.0002);
  ASSERT_EQ(posted().size(), 1u);
  // Far longer than the burst needs: its 19 ticks end at 19 × 8 = 152 ms. The pixels match the
  // link-driven burst because they depend on the frame number, not on the time between frames.
  platform.advance(1);
  const std::vector<PostedEvent> events = posted();
  ASSERT_EQ(events.size(), 19u);
  for (size_t i = 0; i < events.size(); ++i) EXPECT_NEAR(events[i].time - start, 0.008 * double(i + 1), 1e-6);
  EXPECT_THAT(pixelsY(), ElementsAre(3, 3, 2, 3, 3, 3, 2, 3, 2, 2, 3, 2, 2, 1, 2, 2, 1, 1, 0));
  EXPECT_FALSE(smoother->isAnimating());
  platform.advance(1);
  EXPECT_EQ(posted().size(), 19u);  // the timer stopped with the burst

  // A notch during a timer burst does not start a second timer.
  platform.simEventPoster().clear();
  ASSERT_TRUE(take(notch(1)));
  // Ticks fall at 8 and 16 ms, and after the second notch at 24, 32 and 40 ms, which makes five. A
  // second timer started at 20 ms would add its own at 28 and 36 ms.
  platform.advance(0.02);
  ASSERT_TRUE(take(notch(1)));
  platform.advance(0.024);
  EXPECT_EQ(posted().size(), 5u);
}

TEST_F(ScrollSmootherTest, TheLinkFollowsTheDisplayOfTheNotch) {
  ASSERT_TRUE(take(notch(1, QPointF(400, 300))));
  EXPECT_EQ(link().display(), 1u);
  EXPECT_EQ(link().startCount(), 1);
  ASSERT_TRUE(take(notch(1, QPointF(2000, 300))));  // mid-burst on the second display
  EXPECT_EQ(link().display(), 2u);
  EXPECT_TRUE(link().isRunning());
  // Moving to another display stops the link and starts it again, hence two starts and one stop
  // with the link still running.
  EXPECT_EQ(link().startCount(), 2);
  EXPECT_EQ(link().stopCount(), 1);
  ASSERT_TRUE(take(notch(1, QPointF(-500, -500))));  // on no display: keeps following the second
  EXPECT_EQ(link().display(), 2u);
  finishBurst();
  EXPECT_FALSE(link().isRunning());
}

// An event located at (0, 0) is taken as having no position of its own, so the burst is posted at
// the current pointer position instead.
TEST_F(ScrollSmootherTest, EventsAtTheOriginGoWhereThePointerIs) {
  platform.desktop().setPointer(QPointF(50, 60));
  ASSERT_TRUE(take(notch(1, QPointF(0, 0))));
  finishBurst();
  for (const PostedEvent& p : posted()) EXPECT_EQ(p.event.location(), QPointF(50, 60));
}

TEST_F(ScrollSmootherTest, DestructionStopsEverythingAndPostsNothing) {
  ASSERT_TRUE(take(notch(1)));
  platform.simDisplayLinkFactory().runFrames(2);
  // Destroying the smoother in mid-burst releases the link and does not even post an end event, so
  // the two frames remain the only events.
  smoother.reset();
  EXPECT_TRUE(platform.simDisplayLinkFactory().links().empty());
  EXPECT_EQ(posted().size(), 2u);

  platform.simDisplayLinkFactory().setCreationFails(true);
  make();
  settings.scrollMoreSmooth.set(5);
  ASSERT_TRUE(take(notch(1)));
  // The timer fires at 8 ms and the follow-up is due 4 ms later, so both it and the next tick are
  // outstanding when the smoother is destroyed. Neither may reach the dead object.
  platform.advance(0.009);  // a frame, its follow-up pending
  smoother.reset();
  const size_t count = posted().size();
  platform.advance(1);
  EXPECT_EQ(posted().size(), count);
}

// Whole-pixel distances leave no fraction over, so the sum must match exactly, not merely within a
// pixel. The three durations spread each distance over few and many frames, in both directions.
TEST_F(ScrollSmootherTest, EveryPixelNotchPostsExactlyItsDistance) {
  for (double duration : {2.0, 16.0, 33.0}) {
    settings.scrollDuration.set(duration);
    for (int pixels = -60; pixels <= 60; ++pixels) {
      // A notch without any delta is handed back, so take() would fail here.
      if (pixels == 0) continue;
      SCOPED_TRACE(::testing::Message() << duration << " frames, " << pixels << " px");
      platform.simEventPoster().clear();
      platform.advance(1);
      InputEvent event = notch(0);
      event.setIntegerField(F::scrollWheelEventPointDeltaAxis1, pixels);
      ASSERT_TRUE(take(event));
      finishBurst();
      ASSERT_EQ(sum(pixelsY()), pixels);
    }
  }
}

// Fields left unset in an application's exception fall back to the global settings, one by one.
// The target is passed with each notch and compared with the exception's identifier without regard
// to case.
TEST_F(ScrollSmootherTest, TheTargetApplicationsExceptionOverridesFieldByField) {
  const QString editor = QStringLiteral("org.example.Editor");
  struct Case {
    const char* name;
    std::function<void(AppException&)> overrides;
    std::optional<QString> target;
    std::vector<int> lines;  // one notch each, 50 ms apart
    int64_t distanceY;
    int frames;  // the ended event included
  };
  // At speed 2 one line is 80 px, spread over 20 moving frames plus the end. Two quick lines give
  // 40 + 40 = 80 px with acceleration off, but 133 whole pixels when the exception leaves the
  // global acceleration in force.
  const std::vector<Case> cases = {
      {"speed only", [](AppException& e) { e.scrollSpeed = 2; }, editor, {1}, 80, 21},
      {"found ignoring case",
       [](AppException& e) { e.scrollSpeed = 2; },
       QStringLiteral("ORG.example.editor"),
       {1},
       80,
       21},
      {"another application",
       [](AppException& e) { e.scrollSpeed = 2; },
       QStringLiteral("org.example.Other"),
       {1},
       40,
       19},
      {"no target", [](AppException& e) { e.scrollSpeed = 2; }, std::nullopt, {1}, 40, 19},
      {"nothing set", [](AppException&) {}, editor, {1}, 40, 19},
      {"duration and inversion",
       [](AppException& e) { e.scrollDuration = 4, e.verticalInvert = true; },
       editor,
       {1},
       -40,
       5},
      {"acceleration off", [](AppException& e) { e.scrollAcceleration = 0; }, editor, {1, 1}, 80, 21},
      {"global acceleration", [](AppException& e) { e.scrollSpeed = 1; }, editor, {1, 1}, 133, 25},
      {"horizontal inversion only", [](AppException& e) { e.horizontalInvert = true; }, editor, {1}, 40, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppException exception;
    exception.id = QUuid::createUuid();
    exception.bundleIdentifier = editor;
    exception.appName = QStringLiteral("Editor");
    c.overrides(exception);
    // Replaces the whole list, so a case sees its own exception and none from the case before.
    settings.exceptions.set({exception});
    platform.simEventPoster().clear();
    platform.advance(1);
    for (size_t i = 0; i < c.lines.size(); ++i) {
      if (i) platform.advance(0.05);
      ASSERT_TRUE(take(notch(c.lines[i]), c.target));
    }
    EXPECT_EQ(finishBurst(), c.frames);
    EXPECT_EQ(sum(pixelsY()), c.distanceY);
  }
}

// An override of false or 1 must count as set, not as absent: the exception gives +40 px although
// the global settings would invert and triple it. Other applications get 3 × 40 inverted, which is
// -120.
TEST_F(ScrollSmootherTest, AnExceptionWinsOverTheGlobalValueBothWays) {
  AppException exception;
  exception.id = QUuid::createUuid();
  exception.bundleIdentifier = QStringLiteral("org.example.Editor");
  exception.verticalInvert = false;
  exception.scrollSpeed = 1;
  settings.exceptions.set({exception});
  settings.verticalInvert.set(true);
  settings.scrollSpeed.set(3);

  ASSERT_TRUE(take(notch(1), QStringLiteral("org.example.Editor")));
  finishBurst();
  EXPECT_EQ(sum(pixelsY()), 40);

  platform.simEventPoster().clear();
  platform.advance(1);
  ASSERT_TRUE(take(notch(1), QStringLiteral("org.example.Other")));
  finishBurst();
  EXPECT_EQ(sum(pixelsY()), -120);

  // Removing the exception takes effect at the next notch.
  settings.exceptions.set({});
  platform.simEventPoster().clear();
  platform.advance(1);
  ASSERT_TRUE(take(notch(1), QStringLiteral("org.example.Editor")));
  finishBurst();
  EXPECT_EQ(sum(pixelsY()), -120);
}
