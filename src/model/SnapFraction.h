#pragma once

#include <QString>

#include <array>
#include <optional>

namespace corvane {

// The width share of left/right targets, the height share of top/bottom targets and
// both shares of the quarter targets. Persisted as its raw number.
enum class SnapFraction { oneThird, half, twoThirds };

inline constexpr std::array<SnapFraction, 3> kAllSnapFractions = {SnapFraction::oneThird, SnapFraction::half,
                                                                  SnapFraction::twoThirds};

constexpr double rawValue(SnapFraction fraction) {
  switch (fraction) {
    case SnapFraction::oneThird:
      return 1.0 / 3.0;
    case SnapFraction::half:
      return 0.5;
    case SnapFraction::twoThirds:
      return 2.0 / 3.0;
  }
  return 0.5;
}

// Only a value exactly equal to one of the three raw values.
std::optional<SnapFraction> snapFractionFromRawValue(double raw);
QString toString(SnapFraction fraction);
QString displayTitle(SnapFraction fraction);
// Cycle with wrap-around.
SnapFraction next(SnapFraction fraction);
SnapFraction previous(SnapFraction fraction);

}  // namespace corvane
