#pragma once

#include "model/EnumText.h"

#include <QString>
#include <QStringList>

#include <array>
#include <span>

namespace corvane {

// Groups of the symbol catalogue the symbol browser offers; the raw value is the shown title.
enum class SymbolCategory { general, navigation, media, window, clipboard, arrows, devices, tools };

inline constexpr std::array<SymbolCategory, 8> kAllSymbolCategories = {
    SymbolCategory::general,   SymbolCategory::navigation, SymbolCategory::media,   SymbolCategory::window,
    SymbolCategory::clipboard, SymbolCategory::arrows,     SymbolCategory::devices, SymbolCategory::tools};

template <>
inline std::span<const SymbolCategory> allCases<SymbolCategory>() {
  return kAllSymbolCategories;
}

QString toString(SymbolCategory category);
// The category's symbol names, in catalogue order.
const QStringList& symbols(SymbolCategory category);

}  // namespace corvane
