#pragma once

#include <optional>

namespace corvane {

// The slice of an n-slice pie under a pointer offset from its centre (y down). Slice i
// covers the directions from i × 360°/n to (i + 1) × 360°/n, clockwise from twelve
// o'clock. None within the dead zone (its edge included) or without slices.
std::optional<int> radialMenuSliceIndex(double dx, double dy, int count, double deadZone);

}  // namespace corvane
