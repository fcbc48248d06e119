#include "snapping/RadialMenuSlices.h"

#include <cmath>
#include <numbers>

namespace corvane {

std::optional<int> radialMenuSliceIndex(double dx, double dy, int count, double deadZone) {
  if (!(std::hypot(dx, dy) > deadZone) || count <= 0) return std::nullopt;
  constexpr double kTwoPi = 2 * std::numbers::pi;
  // Twelve o'clock is 0 and angles grow clockwise on screen, because y grows downward.
  double angle = std::atan2(dy, dx) + std::numbers::pi / 2;
  while (angle < 0) angle += kTwoPi;
  while (angle >= kTwoPi) angle -= kTwoPi;
  const int index = static_cast<int>(angle / (kTwoPi / count));
  return index % count;
}

}  // namespace corvane
