#pragma once

#include "model/EnumText.h"

#include <QString>

#include <array>

namespace corvane {

// The built-in stroke shapes a gesture rule can answer.
enum class GestureShapeID {
  swipeLeft,
  swipeRight,
  swipeUp,
  swipeDown,
  cornerDownRight,
  cornerDownLeft,
  cornerUpRight,
  cornerUpLeft,
  checkmark,
  circleClockwise,
  circleCounterClockwise,
  zigzagZ,
  uShape,
};

inline constexpr std::array<GestureShapeID, 13> kAllGestureShapeIDs = {
    GestureShapeID::swipeLeft,
    GestureShapeID::swipeRight,
    GestureShapeID::swipeUp,
    GestureShapeID::swipeDown,
    GestureShapeID::cornerDownRight,
    GestureShapeID::cornerDownLeft,
    GestureShapeID::cornerUpRight,
    GestureShapeID::cornerUpLeft,
    GestureShapeID::checkmark,
    GestureShapeID::circleClockwise,
    GestureShapeID::circleCounterClockwise,
    GestureShapeID::zigzagZ,
    GestureShapeID::uShape,
};

template <>
inline std::span<const GestureShapeID> allCases<GestureShapeID>() {
  return kAllGestureShapeIDs;
}

QString toString(GestureShapeID shape);
// The label shown to the user; also the name of the shape's recogniser template.
QString displayName(GestureShapeID shape);
// One character standing for the shape.
QString symbolString(GestureShapeID shape);
// Symbol-image name.
QString systemImage(GestureShapeID shape);

}  // namespace corvane
