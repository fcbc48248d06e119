// The frames that wait behind a press while a window that would take it leaves the screen.
#include "platform/linux/input/PressHold.h"
#include "support/EvdevEvent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <utility>
#include <vector>

using namespace corvane;
using corvane::test::ev;
using namespace std::chrono_literals;

namespace {

using Frame = std::vector<input_event>;

const Frame kPress = {ev(EV_KEY, BTN_LEFT, 1)};
const Frame kRelease = {ev(EV_KEY, BTN_LEFT, 0)};
const Frame kMove = {ev(EV_REL, REL_X, 3), ev(EV_REL, REL_Y, -2)};
const Frame kKey = {ev(EV_KEY, KEY_A, 1)};
constexpr auto kLimit = 100ms;
const PressHold::Clock::time_point t0{};

// Takes every frame out, as (slot, events).
std::vector<std::pair<int, Frame>> drain(PressHold& hold) {
  std::vector<std::pair<int, Frame>> out;
  while (const std::optional<PressHold::Frame> frame = hold.next())
    out.emplace_back(frame->slot, Frame(frame->events.begin(), frame->events.end()));
  return out;
}

bool same(const Frame& a, const Frame& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].type != b[i].type || a[i].code != b[i].code || a[i].value != b[i].value) return false;
  return true;
}

}  // namespace

TEST(PressHold, OnlyAPressStartsTheWaitWhileAHoldIsOnAndEverythingAfterItWaitsInOrder) {
  struct Case {
    const char* name;
    Frame frame;
    uint64_t begun, released;
    bool waits;
  };
  const Case firstFrames[] = {
      {"a press with no hold on", kPress, 0, 0, false},
      {"a press after every hold was released", kPress, 2, 2, false},
      {"a move while a hold is on", kMove, 1, 0, false},
      {"a release while a hold is on", kRelease, 1, 0, false},
      {"a key while a hold is on", kKey, 1, 0, false},
      {"a press while a hold is on", kPress, 1, 0, true},
      {"a side button's press while a later hold is on", {ev(EV_KEY, BTN_EXTRA, 1)}, 3, 2, true},
  };
  for (const Case& c : firstFrames) {
    SCOPED_TRACE(c.name);
    PressHold hold(kLimit);
    EXPECT_EQ(hold.take(0, c.frame, c.begun, c.released, t0), c.waits);
    EXPECT_EQ(hold.holding(), c.waits);
  }

  // Behind a press, a move, a key of another device and the release wait too, even once released.
  PressHold hold(kLimit);
  ASSERT_TRUE(hold.take(0, kPress, 1, 0, t0));
  EXPECT_TRUE(hold.take(0, kMove, 1, 0, t0 + 1ms));
  EXPECT_TRUE(hold.take(3, kKey, 1, 0, t0 + 2ms));
  EXPECT_TRUE(hold.take(0, kRelease, 1, 1, t0 + 3ms));
  const auto out = drain(hold);
  ASSERT_EQ(out.size(), 4u);
  const std::pair<int, Frame> expected[] = {{0, kPress}, {0, kMove}, {3, kKey}, {0, kRelease}};
  for (size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(out[i].first, expected[i].first) << i;
    EXPECT_TRUE(same(out[i].second, expected[i].second)) << i;
  }
  EXPECT_FALSE(hold.holding());
}

// What waits goes on once its holds are released, or at the limit after the press, and a hold that
// was never released holds nothing more after that; a later one does.
TEST(PressHold, GoesOnWhenReleasedOrAtTheLimit) {
  PressHold hold(kLimit);
  ASSERT_TRUE(hold.take(0, kPress, 2, 0, t0));
  EXPECT_EQ(hold.deadline(), t0 + kLimit);
  EXPECT_FALSE(hold.due(2, 0, t0 + 50ms));
  EXPECT_FALSE(hold.due(2, 1, t0 + 50ms)) << "one of two released";
  EXPECT_TRUE(hold.due(2, 2, t0 + 50ms));
  EXPECT_EQ(drain(hold).size(), 1u);

  ASSERT_TRUE(hold.take(0, kPress, 3, 2, t0 + 200ms));
  EXPECT_FALSE(hold.due(3, 2, t0 + 299ms));
  EXPECT_TRUE(hold.due(3, 2, t0 + 300ms));
  EXPECT_EQ(drain(hold).size(), 1u);
  EXPECT_FALSE(hold.take(0, kPress, 3, 2, t0 + 301ms)) << "the hold given up on";
  EXPECT_TRUE(hold.take(0, kPress, 4, 2, t0 + 302ms)) << "a hold begun since";
  EXPECT_FALSE(hold.due(4, 2, t0 + 303ms));
}

// Full of frames that need room of their own, it takes nothing more: what waits goes on first, and
// nothing is lost.
TEST(PressHold, TakesNothingMoreWhenFull) {
  PressHold hold(kLimit);
  ASSERT_TRUE(hold.take(0, kPress, 1, 0, t0));
  size_t taken = 1;
  while (taken <= PressHold::kMaxFrames && hold.take(0, taken % 2 ? kRelease : kPress, 1, 0, t0)) ++taken;
  EXPECT_EQ(taken, PressHold::kMaxFrames);
  EXPECT_FALSE(hold.take(0, kMove, 1, 0, t0)) << "behind the last press, motion needs room too";
  EXPECT_EQ(drain(hold).size(), taken);
  const Frame tooLong(PressHold::kMaxFrameEvents + 1, ev(EV_REL, REL_X, 1));
  ASSERT_TRUE(hold.take(0, kPress, 1, 0, t0));
  EXPECT_FALSE(hold.take(0, tooLong, 1, 0, t0));
}

// A device let go or gone takes its own frames out; the others' still wait in order.
TEST(PressHold, ADeviceTakesItsFramesOut) {
  PressHold hold(kLimit);
  ASSERT_TRUE(hold.take(1, kPress, 1, 0, t0));
  ASSERT_TRUE(hold.take(2, kKey, 1, 0, t0));
  ASSERT_TRUE(hold.take(1, kMove, 1, 0, t0));
  ASSERT_TRUE(hold.take(2, kRelease, 1, 0, t0));
  std::vector<Frame> out;
  hold.takeOut(1, [&](std::span<const input_event> frame) { out.emplace_back(frame.begin(), frame.end()); });
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(same(out[0], kPress));
  EXPECT_TRUE(same(out[1], kMove));
  const auto rest = drain(hold);
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_TRUE(same(rest[0].second, kKey));
  EXPECT_TRUE(same(rest[1].second, kRelease));

  ASSERT_TRUE(hold.take(1, kPress, 1, 0, t0));
  hold.takeOut(1, [](std::span<const input_event>) {});
  EXPECT_FALSE(hold.holding());
}

namespace {

input_event at(input_event e, std::chrono::microseconds time) {
  e.input_event_sec = time.count() / 1000000;
  e.input_event_usec = time.count() % 1000000;
  return e;
}

// How often `code` stands in a frame, and what its values add up to.
std::pair<int, int64_t> axis(const Frame& frame, uint16_t code) {
  std::pair<int, int64_t> found{0, 0};
  for (const input_event& e : frame)
    if (e.type == EV_REL && e.code == code) found = {found.first + 1, found.second + e.value};
  return found;
}

}  // namespace

// A mouse at 8 kHz moved for the whole limit, buttons pressed and released meanwhile: every frame
// waits, the motion between two button frames goes on as one frame of its sums, with the time of
// its newest, and no motion moves across a button.
TEST(PressHold, FastMotionAddsUpBetweenTheButtonFramesItCameBetween) {
  constexpr auto kHoldLimit = 200ms;
  constexpr std::chrono::microseconds kPeriod{125};
  constexpr int kMotionFrames = int(kHoldLimit / kPeriod);
  const Frame kSide = {ev(EV_MSC, MSC_SCAN, 0x90004), ev(EV_KEY, BTN_SIDE, 1)};
  const Frame between[] = {kRelease, kPress, kSide, kRelease};
  constexpr int kStretch = kMotionFrames / 4;

  PressHold hold(kHoldLimit);
  ASSERT_TRUE(hold.take(0, kPress, 1, 0, t0));
  struct Sums {
    int64_t x = 0, y = 0;
    std::chrono::microseconds last{};
  };
  std::vector<Sums> sums(4);
  for (int i = 0; i < kMotionFrames; ++i) {
    const std::chrono::microseconds time = kPeriod * (i + 1);
    const int32_t dx = 1 + i % 5, dy = -(1 + i % 3);
    // As devices send it: one axis or both, in either order.
    const Frame shapes[] = {{at(ev(EV_REL, REL_X, dx), time)},
                            {at(ev(EV_REL, REL_Y, dy), time)},
                            {at(ev(EV_REL, REL_Y, dy), time), at(ev(EV_REL, REL_X, dx), time)}};
    const Frame& frame = shapes[i % 3];
    Sums& stretch = sums[size_t(i / kStretch)];
    stretch.x += axis(frame, REL_X).second;
    stretch.y += axis(frame, REL_Y).second;
    stretch.last = time;
    ASSERT_TRUE(hold.take(0, frame, 1, 0, t0 + time)) << "motion frame " << i;
    if ((i + 1) % kStretch == 0) {
      ASSERT_TRUE(hold.take(0, between[i / kStretch], 1, 0, t0 + time)) << "after motion frame " << i;
    }
  }

  const auto out = drain(hold);
  ASSERT_EQ(out.size(), 9u);
  EXPECT_TRUE(same(out[0].second, kPress));
  for (size_t k = 0; k < sums.size(); ++k) {
    SCOPED_TRACE(k);
    const Frame& motion = out[1 + 2 * k].second;
    EXPECT_EQ(axis(motion, REL_X), std::make_pair(1, sums[k].x));
    EXPECT_EQ(axis(motion, REL_Y), std::make_pair(1, sums[k].y));
    EXPECT_EQ(motion.size(), 2u);
    for (const input_event& e : motion) {
      EXPECT_EQ(e.input_event_sec, sums[k].last.count() / 1000000);
      EXPECT_EQ(e.input_event_usec, sums[k].last.count() % 1000000);
    }
    EXPECT_TRUE(same(out[2 + 2 * k].second, between[k]));
  }
}

// Two mice moved in turn: each one's motion adds up on its own, and what either sends after a
// button frame is new motion, after it.
TEST(PressHold, MotionAddsUpPerDevice) {
  PressHold hold(kLimit);
  ASSERT_TRUE(hold.take(1, kPress, 1, 0, t0));
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(hold.take(1, Frame{ev(EV_REL, REL_X, 1)}, 1, 0, t0));
    ASSERT_TRUE(hold.take(2, Frame{ev(EV_REL, REL_X, 2), ev(EV_REL, REL_Y, 1)}, 1, 0, t0));
  }
  ASSERT_TRUE(hold.take(1, kRelease, 1, 0, t0));
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(hold.take(2, Frame{ev(EV_REL, REL_Y, -1)}, 1, 0, t0));
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(hold.take(1, Frame{ev(EV_REL, REL_X, -1)}, 1, 0, t0));

  const auto out = drain(hold);
  const std::pair<int, Frame> expected[] = {
      {1, kPress},
      {1, {ev(EV_REL, REL_X, 50)}},
      {2, {ev(EV_REL, REL_X, 100), ev(EV_REL, REL_Y, 50)}},
      {1, kRelease},
      {2, {ev(EV_REL, REL_Y, -10)}},
      {1, {ev(EV_REL, REL_X, -10)}},
  };
  ASSERT_EQ(out.size(), std::size(expected));
  for (size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(out[i].first, expected[i].first) << i;
    EXPECT_TRUE(same(out[i].second, expected[i].second)) << i;
  }
}

// What is more than pointer motion, or would add up beyond what an event holds, keeps a frame of
// its own; motion that adds up to nothing goes on as nothing.
TEST(PressHold, OnlyMotionAddsUp) {
  struct Case {
    const char* name;
    Frame frame;
  };
  const Case apart[] = {
      {"a wheel notch (each one a step of its own)", {ev(EV_REL, REL_WHEEL, 1)}},
      {"a hi-res wheel turn", {ev(EV_REL, REL_WHEEL_HI_RES, 30)}},
      {"motion with a wheel turn", {ev(EV_REL, REL_X, 1), ev(EV_REL, REL_WHEEL, -1)}},
      {"motion with a timestamp", {ev(EV_REL, REL_X, 1), ev(EV_MSC, MSC_TIMESTAMP, 1000)}},
      {"motion whose sum an event cannot hold", {ev(EV_REL, REL_X, INT32_MAX)}},
  };
  for (const Case& c : apart) {
    SCOPED_TRACE(c.name);
    PressHold hold(kLimit);
    ASSERT_TRUE(hold.take(0, kPress, 1, 0, t0));
    ASSERT_TRUE(hold.take(0, c.frame, 1, 0, t0));
    ASSERT_TRUE(hold.take(0, c.frame, 1, 0, t0));
    const auto out = drain(hold);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_TRUE(same(out[1].second, c.frame));
    EXPECT_TRUE(same(out[2].second, c.frame));
  }

  PressHold hold(kLimit);
  ASSERT_TRUE(hold.take(0, kPress, 1, 0, t0));
  ASSERT_TRUE(hold.take(0, Frame{ev(EV_REL, REL_X, 3), ev(EV_REL, REL_Y, 2)}, 1, 0, t0));
  ASSERT_TRUE(hold.take(0, Frame{ev(EV_REL, REL_X, -3)}, 1, 0, t0));
  ASSERT_TRUE(hold.take(0, kRelease, 1, 0, t0));
  ASSERT_TRUE(hold.take(0, Frame{ev(EV_REL, REL_Y, 4)}, 1, 0, t0));
  ASSERT_TRUE(hold.take(0, Frame{ev(EV_REL, REL_Y, -4)}, 1, 0, t0));
  std::vector<Frame> out;
  hold.takeOut(0, [&](std::span<const input_event> frame) { out.emplace_back(frame.begin(), frame.end()); });
  ASSERT_EQ(out.size(), 3u);
  EXPECT_TRUE(same(out[1], {ev(EV_REL, REL_Y, 2)}));
  EXPECT_TRUE(same(out[2], kRelease));
}
