#pragma once

#include "model/EnumText.h"

#include <QHashFunctions>
#include <QString>

#include <array>
#include <cstdint>
#include <span>

namespace corvane {

// How a mouse button is used. The stored value of each case is its name.
enum class ButtonTrigger : uint8_t {
  click,
  doubleClick,
  hold,
  drag,
  dragLeft,
  dragRight,
  dragUp,
  dragDown,
  scrollUp,
  scrollDown,
  scrollLeft,
  scrollRight,
};

inline constexpr std::array<ButtonTrigger, 12> kAllButtonTriggers = {
    ButtonTrigger::click,      ButtonTrigger::doubleClick, ButtonTrigger::hold,
    ButtonTrigger::drag,       ButtonTrigger::dragLeft,    ButtonTrigger::dragRight,
    ButtonTrigger::dragUp,     ButtonTrigger::dragDown,    ButtonTrigger::scrollUp,
    ButtonTrigger::scrollDown, ButtonTrigger::scrollLeft,  ButtonTrigger::scrollRight,
};

template <>
inline std::span<const ButtonTrigger> allCases<ButtonTrigger>() {
  return kAllButtonTriggers;
}

QString toString(ButtonTrigger trigger);
// The word a button event's label ends with: empty for click, "Hold", "Drag ←", "Wheel ↑" …
QString eventLabelWord(ButtonTrigger trigger);

inline size_t qHash(ButtonTrigger trigger, size_t seed = 0) noexcept {
  return ::qHash(static_cast<uint8_t>(trigger), seed);
}

}  // namespace corvane
