/*
 * Turns a gesture shape into its stored name, user label, symbol or image name by one table
 * lookup. The enumerator's integer value is the row index, so the table and the enumeration must
 * keep the same order.
 */
#include "model/GestureShapeID.h"

namespace corvane {

namespace {

struct ShapeTexts {
  const char* raw;
  const char* displayName;
  const char* symbol;
  const char* image;
};

// Indexed by the enumeration's order.
constexpr ShapeTexts kShapeTexts[] = {
    {"swipeLeft", "Swipe Left (←)", "←", "arrow.left"},
    {"swipeRight", "Swipe Right (→)", "→", "arrow.right"},
    {"swipeUp", "Swipe Up (↑)", "↑", "arrow.up"},
    {"swipeDown", "Swipe Down (↓)", "↓", "arrow.down"},
    {"cornerDownRight", "L Shape (Down → Right)", "L", "arrow.turn.down.right"},
    {"cornerDownLeft", "Reverse L (Down → Left)", "\u2143", "arrow.turn.down.left"},
    {"cornerUpRight", "Up-Right (Up → Right)", "\u250C", "arrow.turn.up.right"},
    {"cornerUpLeft", "Up-Left (Up → Left)", "\u2510", "arrow.turn.up.left"},
    {"checkmark", "Checkmark (✓)", "✓", "checkmark"},
    {"circleClockwise", "Circle Clockwise (↻)", "↻", "arrow.clockwise"},
    {"circleCounterClockwise", "Circle Counter-Clockwise (↺)", "↺", "arrow.counterclockwise"},
    {"zigzagZ", "Z Shape", "Z", "bolt.fill"},
    {"uShape", "U Shape", "U", "arrow.uturn.down"},
};
// Catches a missing or extra row, but not two swapped rows, which would compile and give each
// shape the other's texts.
static_assert(std::size(kShapeTexts) == kAllGestureShapeIDs.size());

const ShapeTexts& texts(GestureShapeID shape) {
  // checkmark has the value 8 and so reads the ninth row.
  return kShapeTexts[static_cast<int>(shape)];
}

}  // namespace

QString toString(GestureShapeID shape) {
  return QString::fromLatin1(texts(shape).raw);
}
QString displayName(GestureShapeID shape) {
  // Labels hold arrows outside Latin-1, so they must be read as UTF-8; the raw and image names are
  // plain ASCII.
  return QString::fromUtf8(texts(shape).displayName);
}
QString symbolString(GestureShapeID shape) {
  return QString::fromUtf8(texts(shape).symbol);
}
QString systemImage(GestureShapeID shape) {
  return QString::fromLatin1(texts(shape).image);
}

}  // namespace corvane
