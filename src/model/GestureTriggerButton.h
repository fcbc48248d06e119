/*
 * Defines which mouse buttons can draw gestures and ties each to its text, its event button number
 * and its hash. JSON goes through toString, while the number and the hash come from the
 * enumerator's integer value, so the declaration order matters.
 */
#pragma once

#include "model/DecodeResult.h"
#include "model/EnumText.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QString>

#include <array>
#include <span>

namespace corvane {

// The mouse button that draws gestures.
enum class GestureTriggerButton { rightClick, middleClick, button4, button5 };

inline constexpr std::array<GestureTriggerButton, 4> kAllGestureTriggerButtons = {
    GestureTriggerButton::rightClick, GestureTriggerButton::middleClick, GestureTriggerButton::button4,
    GestureTriggerButton::button5};

template <>
inline std::span<const GestureTriggerButton> allCases<GestureTriggerButton>() {
  return kAllGestureTriggerButtons;
}

QString toString(GestureTriggerButton button);
// The zero-based mouse-button number events carry: 1 right, 2 middle, 3 and 4 the side buttons.
inline int buttonNumber(GestureTriggerButton button) {
  // button4 has the value 2 and gives 3; reordering the enumerators would change the numbers.
  return static_cast<int>(button) + 1;
}

inline QJsonValue toJson(GestureTriggerButton button) {
  return toString(button);
}
DecodeResult<GestureTriggerButton> gestureTriggerButtonFromJson(const QJsonValue& value);

inline size_t qHash(GestureTriggerButton button, size_t seed = 0) noexcept {
  return ::qHash(static_cast<int>(button), seed);
}

}  // namespace corvane
