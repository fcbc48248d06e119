#pragma once

#include "model/EnumText.h"

#include <QString>

#include <array>
#include <span>

namespace corvane {

// The tabs of the exception inspector, in the order of their buttons.
enum class InspectorTab { scroll, cursor, buttons, radialMenu, keyboard };

inline constexpr std::array<InspectorTab, 5> kAllInspectorTabs = {
    InspectorTab::scroll, InspectorTab::cursor, InspectorTab::buttons, InspectorTab::radialMenu,
    InspectorTab::keyboard};

template <>
inline std::span<const InspectorTab> allCases<InspectorTab>() {
  return kAllInspectorTabs;
}

// The tab's label: "Scroll", "Cursor", "Buttons", "Radial Menu", "Keyboard".
QString toString(InspectorTab tab);
// The symbol beside the label.
QString symbolName(InspectorTab tab);

}  // namespace corvane
