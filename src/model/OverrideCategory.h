#pragma once

#include "model/EnumText.h"

#include <QHashFunctions>
#include <QString>

#include <array>
#include <span>

namespace corvane {

// Groups of per-app override fields, for display and for the per-app editor.
enum class OverrideCategory { scroll, cursor, buttons, radialMenu, keyboard };

inline constexpr std::array<OverrideCategory, 5> kAllOverrideCategories = {
    OverrideCategory::scroll, OverrideCategory::cursor, OverrideCategory::buttons,
    OverrideCategory::radialMenu, OverrideCategory::keyboard};

template <>
inline std::span<const OverrideCategory> allCases<OverrideCategory>() {
  return kAllOverrideCategories;
}

// The stored value is a display text: "Scroll", "Cursor", "Buttons", "Radial Menu", "Keyboard".
QString toString(OverrideCategory category);

inline size_t qHash(OverrideCategory category, size_t seed = 0) noexcept {
  return ::qHash(static_cast<int>(category), seed);
}

}  // namespace corvane
