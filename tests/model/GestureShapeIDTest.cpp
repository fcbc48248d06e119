/*
 * Checks the texts attached to gesture shapes and the stored names that turn back into them. A
 * hand-written table covers a selection of shapes, while the round trip runs over the full list
 * from allCases.
 */
#include "model/GestureShapeID.h"

#include <gtest/gtest.h>

using namespace corvane;

TEST(GestureShapeID, TextsFollowTheTable) {
  struct Row {
    GestureShapeID shape;
    const char* raw;
    const char* label;
    const char* symbol;
    const char* image;
  } rows[] = {
      {GestureShapeID::swipeLeft, "swipeLeft", "Swipe Left (←)", "\u2190", "arrow.left"},
      {GestureShapeID::cornerDownLeft, "cornerDownLeft", "Reverse L (Down → Left)", "\u2143",
       "arrow.turn.down.left"},
      {GestureShapeID::cornerUpRight, "cornerUpRight", "Up-Right (Up → Right)", "\u250C",
       "arrow.turn.up.right"},
      {GestureShapeID::cornerUpLeft, "cornerUpLeft", "Up-Left (Up → Left)", "\u2510", "arrow.turn.up.left"},
      {GestureShapeID::checkmark, "checkmark", "Checkmark (✓)", "\u2713", "checkmark"},
      {GestureShapeID::circleCounterClockwise, "circleCounterClockwise", "Circle Counter-Clockwise (↺)",
       "\u21BA", "arrow.counterclockwise"},
      {GestureShapeID::zigzagZ, "zigzagZ", "Z Shape", "Z", "bolt.fill"},
      {GestureShapeID::uShape, "uShape", "U Shape", "U", "arrow.uturn.down"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(toString(r.shape), r.raw);
    EXPECT_EQ(displayName(r.shape), QString::fromUtf8(r.label));
    EXPECT_EQ(symbolString(r.shape), QString::fromUtf8(r.symbol));
    // QString counts UTF-16 units, so each symbol here must be one that needs no surrogate pair.
    EXPECT_EQ(symbolString(r.shape).size(), 1);
    EXPECT_EQ(systemImage(r.shape), r.image);
  }
}

TEST(GestureShapeID, StoredValuesRoundTripExactly) {
  ASSERT_EQ(allCases<GestureShapeID>().size(), 13u);
  int index = 0;
  for (GestureShapeID shape : allCases<GestureShapeID>()) {
    // The enum values run from 0 to 12 in list order with no gaps.
    EXPECT_EQ(static_cast<int>(shape), index++);
    EXPECT_EQ(fromString<GestureShapeID>(toString(shape)), shape);
  }
  EXPECT_EQ(fromString<GestureShapeID>(u"circleCounterClockwise"), GestureShapeID::circleCounterClockwise);
  // Lookup is exact: wrong case, a bare prefix such as "circle", empty text and a leading space
  // each give no shape instead of a near match.
  for (const char16_t* bad : {u"CircleCounterClockwise", u"circle", u"", u"swipeleft", u" swipeLeft"})
    EXPECT_FALSE(fromString<GestureShapeID>(bad)) << QString::fromUtf16(bad).toStdString();
}
