#pragma once

#include "model/EnumText.h"

#include <QString>

#include <array>
#include <optional>
#include <span>

namespace corvane {

class SettingsStore;

// The scroll studio's one-click feels. Each writes five scroll settings; which one is active is
// derived from the store every time it is asked, never recorded.
enum class ScrollFeelPreset { trackpad, infinite, silk, snappy, precision };

inline constexpr std::array<ScrollFeelPreset, 5> kAllScrollFeelPresets = {
    ScrollFeelPreset::trackpad, ScrollFeelPreset::infinite, ScrollFeelPreset::silk, ScrollFeelPreset::snappy,
    ScrollFeelPreset::precision};

template <>
inline std::span<const ScrollFeelPreset> allCases<ScrollFeelPreset>() {
  return kAllScrollFeelPresets;
}

// The scroll feel a preset writes, or the store holds: duration in frames, the rest plain
// factors and counts.
struct ScrollFeelValues {
  double duration = 16;
  double brakePoint = 1.0;
  double speed = 1.0;
  double acceleration = 40;
  double moreSmooth = 0;

  // The store's current values (each read as an ordinary observed read).
  static ScrollFeelValues of(const SettingsStore& settings);
};

// The raw value: the button's title ("Touchpad Coast" …).
QString toString(ScrollFeelPreset preset);
QString systemImage(ScrollFeelPreset preset);
QString description(ScrollFeelPreset preset);
ScrollFeelValues values(ScrollFeelPreset preset);

// Duration within 1 frame, brake point within 0.05 and speed within 0.15 (all strict);
// acceleration and extra smoothness take no part.
bool isPresetActive(ScrollFeelPreset preset, const ScrollFeelValues& current);
// The first active preset in button order.
std::optional<ScrollFeelPreset> activePreset(const ScrollFeelValues& current);
// The studio's hint: the active preset's description, or a comment on the custom values.
QString guidanceText(const ScrollFeelValues& current);
// Writes the preset's five values, in order: duration, brake point, speed, acceleration and
// extra smoothness.
void applyPreset(ScrollFeelPreset preset, SettingsStore& settings);

}  // namespace corvane
