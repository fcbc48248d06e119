#include "snapping/RadialMenuSlices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace corvane;

namespace {

// An offset of length 100 at `degrees` clockwise from twelve o'clock (y down).
std::pair<double, double> clockwise(double degrees) {
  const double rad = degrees * std::numbers::pi / 180;
  return {100 * std::sin(rad), -100 * std::cos(rad)};
}

}  // namespace

TEST(RadialMenuSlicesTest, EightSlicesStartAtTwelveOClock) {
  EXPECT_EQ(radialMenuSliceIndex(0, -30, 8, 20), 0);
  EXPECT_EQ(radialMenuSliceIndex(30, 0, 8, 20), 2);
  EXPECT_EQ(radialMenuSliceIndex(0, 30, 8, 20), 4);
  EXPECT_EQ(radialMenuSliceIndex(-30, 0, 8, 20), 6);
  auto [x10, y10] = clockwise(10);
  EXPECT_EQ(radialMenuSliceIndex(x10, y10, 8, 20), 0);  // not centred on twelve o'clock
  auto [x50, y50] = clockwise(50);
  EXPECT_EQ(radialMenuSliceIndex(x50, y50, 8, 20), 1);
  auto [x359, y359] = clockwise(359.9);
  EXPECT_EQ(radialMenuSliceIndex(x359, y359, 8, 20), 7);
}

TEST(RadialMenuSlicesTest, EveryCountMatchesItsWedges) {
  for (int n = 1; n <= 12; ++n) {
    for (int i = 0; i < n; ++i) {
      const double span = 360.0 / n;
      // Just inside both ends of wedge i, and its middle.
      for (double degrees : {i * span + 0.01, (i + 0.5) * span, (i + 1) * span - 0.01}) {
        auto [dx, dy] = clockwise(degrees);
        EXPECT_EQ(radialMenuSliceIndex(dx, dy, n, 20), i) << n << " slices at " << degrees;
      }
    }
  }
  // Three slices: 12 to 4 o'clock, 4 to 8, 8 to 12.
  auto [x3, y3] = clockwise(100);
  EXPECT_EQ(radialMenuSliceIndex(x3, y3, 3, 20), 0);
  auto [x6, y6] = clockwise(180);
  EXPECT_EQ(radialMenuSliceIndex(x6, y6, 3, 20), 1);
  auto [x9, y9] = clockwise(270);
  EXPECT_EQ(radialMenuSliceIndex(x9, y9, 3, 20), 2);
}

TEST(RadialMenuSlicesTest, DeadZoneAndEmptyPie) {
  EXPECT_EQ(radialMenuSliceIndex(20, 0, 8, 20), std::nullopt);  // the edge counts as inside
  EXPECT_EQ(radialMenuSliceIndex(20.01, 0, 8, 20), 2);
  EXPECT_EQ(radialMenuSliceIndex(0, 0, 8, 20), std::nullopt);
  EXPECT_EQ(radialMenuSliceIndex(100, 0, 0, 20), std::nullopt);
}
