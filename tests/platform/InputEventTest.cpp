/*
 * Checks the value semantics of InputEvent: numeric fields that can be written and read as integer
 * or double, the tag that marks synthetic events, and equality. The double-to-integer rule tested
 * through saturatingInt() covers the values a plain cast cannot handle.
 */
#include "platform/InputEvent.h"

#include <gtest/gtest.h>

#include <limits>
#include <type_traits>

using namespace corvane;

static_assert(std::is_trivially_copyable_v<InputEvent>, "events are copied on the input path");

TEST(InputEvent, FieldsKeepIntegerAndDoubleViews) {
  InputEvent event(EventType::scrollWheel, {10, 20}, EventFlags::command);
  // A field that was never set reads as 0.
  EXPECT_EQ(event.integerField(EventField::scrollWheelEventDeltaAxis1), 0);
  event.setIntegerField(EventField::scrollWheelEventDeltaAxis1, -3);
  event.setDoubleField(EventField::scrollWheelEventFixedPtDeltaAxis1, -2.75);
  EXPECT_EQ(event.integerField(EventField::scrollWheelEventDeltaAxis1), -3);
  EXPECT_DOUBLE_EQ(event.doubleField(EventField::scrollWheelEventDeltaAxis1), -3.0);
  // Reading a double as an integer truncates toward zero, so -2.75 gives -2, not -3.
  EXPECT_EQ(event.integerField(EventField::scrollWheelEventFixedPtDeltaAxis1), -2);
  EXPECT_FALSE(event.isSynthetic());
  event.setIntegerField(EventField::eventSourceUserData, kSyntheticEventTag);
  EXPECT_TRUE(event.isSynthetic());
}

// Casting NaN or an out-of-range double to int64_t is undefined behavior in C++, hence the
// clamping to the limits and 0 for NaN.
TEST(InputEvent, DoubleToIntegerSaturatesAndIgnoresNaN) {
  struct Case {
    double in;
    int64_t out;
  } cases[] = {
      {1e300, std::numeric_limits<int64_t>::max()},
      {-1e300, std::numeric_limits<int64_t>::min()},
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {std::numeric_limits<double>::infinity(), std::numeric_limits<int64_t>::max()},
      {-7.9, -7},
  };
  for (const auto& c : cases) EXPECT_EQ(InputEvent::saturatingInt(c.in), c.out) << c.in;
}

TEST(InputEvent, EqualityIgnoresFieldOrderAndFieldCapacityIsBounded) {
  InputEvent a(EventType::otherMouseDown), b(EventType::otherMouseDown);
  a.setIntegerField(3, 4);
  a.setIntegerField(1, 1);
  b.setIntegerField(1, 1);
  b.setIntegerField(3, 4);
  EXPECT_EQ(a, b);
  // Offers kMaxFields + 5 new ids on top of the two already set. The surplus must not push out
  // field 3.
  for (uint32_t f = 200; f < 200 + InputEvent::kMaxFields + 5; ++f) a.setIntegerField(f, 1);
  EXPECT_EQ(a.integerField(3), 4);
}
