#pragma once

#include "model/EnumText.h"

#include <QString>

#include <array>
#include <span>

namespace corvane {

// The demo content of the scroll studio's canvas. Not persisted; the raw value is the picker's
// segment title.
enum class PlaygroundContentMode { ruler, code, feed };

inline constexpr std::array<PlaygroundContentMode, 3> kAllPlaygroundContentModes = {
    PlaygroundContentMode::ruler, PlaygroundContentMode::code, PlaygroundContentMode::feed};

template <>
inline std::span<const PlaygroundContentMode> allCases<PlaygroundContentMode>() {
  return kAllPlaygroundContentModes;
}

// "Ruler", "Code", "Feed".
QString toString(PlaygroundContentMode mode);
// The segment's symbol.
QString systemImage(PlaygroundContentMode mode);
// How far the content scrolls down, in points: 600, 360 and 220.
double maxOffsetY(PlaygroundContentMode mode);

}  // namespace corvane
