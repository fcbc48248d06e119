#pragma once

#include <QString>

#include <array>
#include <optional>

namespace corvane {

// Where a window can be snapped. Persisted and passed around as the raw case name.
enum class WindowSnapTarget {
  left,
  right,
  top,
  bottom,
  topLeft,
  topRight,
  bottomLeft,
  bottomRight,
  maximize,
  almostMaximize,
  center,
  restore,
};

inline constexpr std::array<WindowSnapTarget, 12> kAllWindowSnapTargets = {
    WindowSnapTarget::left,           WindowSnapTarget::right,       WindowSnapTarget::top,
    WindowSnapTarget::bottom,         WindowSnapTarget::topLeft,     WindowSnapTarget::topRight,
    WindowSnapTarget::bottomLeft,     WindowSnapTarget::bottomRight, WindowSnapTarget::maximize,
    WindowSnapTarget::almostMaximize, WindowSnapTarget::center,      WindowSnapTarget::restore,
};

QString toString(WindowSnapTarget target);
// Exactly the twelve raw names, case-sensitive.
std::optional<WindowSnapTarget> windowSnapTargetFromString(const QString& raw);
// Title shown in the snap preview.
QString displayName(WindowSnapTarget target);
// Symbol name, looked up through the icon table by the views.
QString systemImage(WindowSnapTarget target);

}  // namespace corvane
