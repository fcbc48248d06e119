#pragma once

#include "model/EnumText.h"

#include <QHashFunctions>
#include <QString>

#include <array>
#include <span>

namespace corvane {

// Sub-tabs of the smart tab; the raw value is also the identity and the shown title.
enum class SmartSubTab { windows, radialMenu, gestures, dropShelf, scrubbing };

inline constexpr std::array<SmartSubTab, 5> kAllSmartSubTabs = {SmartSubTab::windows, SmartSubTab::radialMenu,
                                                                SmartSubTab::gestures, SmartSubTab::dropShelf,
                                                                SmartSubTab::scrubbing};

template <>
inline std::span<const SmartSubTab> allCases<SmartSubTab>() {
  return kAllSmartSubTabs;
}

QString toString(SmartSubTab subTab);
QString systemImage(SmartSubTab subTab);

inline size_t qHash(SmartSubTab subTab, size_t seed = 0) noexcept {
  return ::qHash(toString(subTab), seed);
}

}  // namespace corvane
