// The position events are given while the taps hold motion back: the virtual pointer stays where
// the hold began, so the position follows the device's deltas, kept on the screens, and the
// window system's position is taken again once motion passes.
#include "platform/PointerPositionSource.h"
#include "platform/linux/input/PointerHoldTracker.h"

#include <gtest/gtest.h>

using namespace corvane;

namespace {

struct MovablePointer : PointerPositionSource {
  std::optional<QPointF> at = QPointF(100, 100);
  double scale = 1.0;
  std::optional<QPointF> pointerPosition() const override { return at; }
  double scaleAt(QPointF) const override { return scale; }
};

InputEvent motion(double dx, double dy, EventType type = EventType::rightMouseDragged) {
  InputEvent event(type);
  event.setIntegerField(EventField::mouseEventDeltaX, int64_t(dx));
  event.setIntegerField(EventField::mouseEventDeltaY, int64_t(dy));
  return event;
}

// Locates and delivers one event; returns where it was located.
std::optional<QPointF> deliver(PointerHoldTracker& tracker, const InputEvent& event, bool swallowed) {
  const PointerHoldTracker::Located located = tracker.locate(event);
  tracker.delivered(located, swallowed);
  return located.at;
}

TEST(PointerHoldTracker, FollowsTheDeltasWhileMotionIsSwallowedAndTheWindowSystemOnceItPasses) {
  MovablePointer pointer;
  PointerHoldTracker tracker(&pointer);
  // Passing motion: wherever the window system has the pointer.
  EXPECT_EQ(deliver(tracker, motion(3, 0, EventType::mouseMoved), false), QPointF(100, 100));
  pointer.at = QPointF(103, 100);
  EXPECT_EQ(deliver(tracker, InputEvent(EventType::rightMouseDown), true), QPointF(103, 100));
  EXPECT_FALSE(tracker.isHolding()) << "a swallowed press moves nothing";

  // The drags are swallowed: the window system's pointer stays, the position moves on from it.
  EXPECT_EQ(deliver(tracker, motion(10, -4), true), QPointF(103, 100));
  EXPECT_TRUE(tracker.isHolding());
  EXPECT_EQ(deliver(tracker, motion(10, -4), true), QPointF(123, 92));
  EXPECT_EQ(deliver(tracker, motion(0, 30, EventType::otherMouseDragged), true), QPointF(123, 122));
  // What the taps see of the release is where the drags led; with no button left down the hold
  // is over, and the next event is where the window system has the pointer (where it stayed).
  EXPECT_EQ(deliver(tracker, InputEvent(EventType::rightMouseUp), true), QPointF(123, 122));
  EXPECT_FALSE(tracker.isHolding());
  EXPECT_EQ(deliver(tracker, InputEvent(EventType::scrollWheel), false), QPointF(103, 100));

  // Held again, with two buttons down: letting go of one keeps the hold.
  deliver(tracker, InputEvent(EventType::otherMouseDown), true);
  deliver(tracker, InputEvent(EventType::leftMouseDown), false);
  EXPECT_EQ(deliver(tracker, motion(-3, 0, EventType::otherMouseDragged), true), QPointF(103, 100));
  EXPECT_EQ(deliver(tracker, InputEvent(EventType::leftMouseUp), false), QPointF(100, 100));
  EXPECT_TRUE(tracker.isHolding());
  // A motion that passes ends the hold too (the taps decide after it was located): the pointer
  // moves again from where the window system has it.
  pointer.at = QPointF(104, 100);
  EXPECT_EQ(deliver(tracker, motion(1, 0, EventType::otherMouseDragged), false), QPointF(101, 100));
  EXPECT_FALSE(tracker.isHolding());
  EXPECT_EQ(deliver(tracker, motion(1, 0, EventType::otherMouseDragged), false), QPointF(104, 100));
}

// The device moves the pointer by the window system's pixels: at a scale of 2 (192 dpi) a held
// position moves by half of them in points, as the pointer would.
TEST(PointerHoldTracker, MovesAHeldPositionByTheDeltasInPoints) {
  MovablePointer pointer;
  pointer.scale = 2.0;
  PointerHoldTracker tracker(&pointer);
  deliver(tracker, InputEvent(EventType::otherMouseDown), true);
  EXPECT_EQ(deliver(tracker, motion(10, -4, EventType::otherMouseDragged), true), QPointF(100, 100));
  EXPECT_EQ(deliver(tracker, motion(10, -4, EventType::otherMouseDragged), true), QPointF(110, 96));
  EXPECT_EQ(deliver(tracker, motion(-6, 0, EventType::otherMouseDragged), true), QPointF(107, 96));
  // Other threads learn the held position (Qt's events have the window system's, which stayed).
  EXPECT_EQ(tracker.heldPosition(), QPointF(107, 96));
  deliver(tracker, InputEvent(EventType::otherMouseUp), true);
  EXPECT_EQ(tracker.heldPosition(), std::nullopt);
}

TEST(PointerHoldTracker, KeepsTheHeldPositionOnTheScreens) {
  MovablePointer pointer;
  PointerHoldTracker tracker(&pointer);
  // A tall screen and a shorter one on its right.
  tracker.setScreens({QRectF(0, 0, 1000, 800), QRectF(1000, 0, 800, 600)});
  struct Step {
    QPointF delta;
    QPointF expected;  // after the step
  };
  pointer.at = QPointF(990, 700);
  deliver(tracker, motion(0, 0), true);  // the hold begins at 990,700
  const Step steps[] = {
      {{20, 0}, {999, 700}},      // the right screen does not reach this low: stops at the edge
      {{20, -200}, {1019, 500}},  // on the right screen
      {{1000, 0}, {1799, 500}},   // the far right edge
      {{0, 500}, {1799, 599}},    // the right screen's bottom
      {{-3000, 0}, {1000, 599}},  // left, but only as far as this screen reaches at its height...
      {{-10, 0}, {990, 599}},     // ...then on across the other
      {{-5000, -5000}, {0, 0}},
  };
  for (const Step& step : steps) {
    deliver(tracker, motion(step.delta.x(), step.delta.y()), true);
    EXPECT_EQ(deliver(tracker, InputEvent(EventType::scrollWheel), true), step.expected)
        << step.delta.x() << "," << step.delta.y();
  }
}

TEST(PointerHoldTracker, WithoutAPositionNothingIsHeldOrGuessed) {
  MovablePointer pointer;
  pointer.at.reset();
  PointerHoldTracker tracker(&pointer);
  EXPECT_EQ(deliver(tracker, motion(5, 5), true), std::nullopt);
  EXPECT_FALSE(tracker.isHolding());
  EXPECT_EQ(deliver(tracker, motion(5, 5), true), std::nullopt);
  PointerHoldTracker noSource(nullptr);
  EXPECT_EQ(deliver(noSource, motion(5, 5), true), std::nullopt);
}

}  // namespace
