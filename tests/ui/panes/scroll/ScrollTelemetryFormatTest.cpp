/*
 * Checks the pure functions that turn scroll measurements into what the telemetry display shows:
 * colour bands, state badges, texts and a sparkline. Each test passes values straight in and
 * compares the result, with no widget, clock or shared state. Many inputs sit on a limit or aren't
 * ordinary numbers, since that is where the formatting rules differ.
 */
#include "ui/panes/scroll/ScrollTelemetryFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace corvane {
namespace {

using T = ScrollTelemetryFormat;
using Band = T::VelocityBand;
using State = T::MotionState;

// A value equal to a threshold stays in the lower band: 200 is green and 200.01 is cyan. The sign
// isn't dropped, so -500 is green, and so is NaN.
TEST(ScrollTelemetryFormatTest, VelocityBandsAreStrictAboveEachThreshold) {
  struct Case {
    double velocity;
    Band band;
  } cases[] = {{0, Band::green},       {200, Band::green},    {200.01, Band::cyan},
               {900, Band::cyan},      {900.5, Band::accent}, {1800, Band::accent},
               {1800.1, Band::purple}, {-500, Band::green},   {std::nan(""), Band::green}};
  for (const Case& c : cases) EXPECT_EQ(T::velocityBand(c.velocity), c.band) << c.velocity;
}

// Several flags can hold at once, so their order decides: stepped wins over braking, and braking
// over coasting.
TEST(ScrollTelemetryFormatTest, TheFirstStateThatHoldsNamesTheBadge) {
  struct Case {
    bool stepped, braking, coasting;
    State state;
    const char* label;
    const char* caption;
  } cases[] = {{true, true, true, State::stepped, "STEPPED", "Notched"},
               {false, true, true, State::braking, "BRAKING", "Decelerating"},
               {false, false, true, State::gliding, "GLIDING", "Momentum"},
               {false, false, false, State::rest, "REST", "Spin Wheel"}};
  for (const Case& c : cases) {
    const State state = T::motionState(c.stepped, c.braking, c.coasting);
    EXPECT_EQ(state, c.state);
    EXPECT_EQ(T::label(state), QString::fromLatin1(c.label));
    EXPECT_EQ(T::caption(state), QString::fromLatin1(c.caption));
  }
}

// Velocity is rounded, 1234.6 to 1235, while the peak is cut off, 734.9 to 734. An infinite peak
// is held at the largest 64-bit integer and NaN becomes 0. Stepped mode shows zero coast whatever
// was measured.
TEST(ScrollTelemetryFormatTest, MetricTexts) {
  EXPECT_EQ(T::velocityText(1234.6), QStringLiteral("1235"));
  EXPECT_EQ(T::velocityText(-12.2), QStringLiteral("-12"));
  EXPECT_EQ(T::peakText(734.9), QStringLiteral("Peak: 734 px/s"));
  EXPECT_EQ(T::peakText(std::numeric_limits<double>::infinity()),
            QStringLiteral("Peak: 9223372036854775807 px/s"));
  EXPECT_EQ(T::peakText(std::nan("")), QStringLiteral("Peak: 0 px/s"));
  EXPECT_EQ(T::coastText(136.4, false), QStringLiteral("136"));
  EXPECT_EQ(T::coastText(136.4, true), QStringLiteral("0"));
  EXPECT_EQ(T::coastFramesText(18, false), QStringLiteral("18 frames"));
  EXPECT_EQ(T::coastFramesText(18, true), QStringLiteral("Stepped (0f)"));
  EXPECT_EQ(T::traversedText(-350.4), QStringLiteral("350"));
  EXPECT_EQ(T::notchesText(0), QStringLiteral("0 wheel notches"));
  EXPECT_EQ(T::notchesText(1), QStringLiteral("1 wheel notch"));
  EXPECT_EQ(T::notchesText(2), QStringLiteral("2 wheel notches"));
}

TEST(ScrollTelemetryFormatTest, SparklineScalesToTheLargestSampleButAtLeastOne) {
  const QSizeF frame(80, 16);
  // The function under test takes a count and an accessor, so this wraps a plain list; the samples
  // live until the call returns.
  auto line = [&](std::vector<double> samples) {
    return T::sparkline(
        int(samples.size()), [&](int i) { return samples[size_t(i)]; }, frame);
  };
  EXPECT_TRUE(line({}).isEmpty());
  EXPECT_TRUE(line({500}).isEmpty());
  // Zeros lie 1 pt above the bottom, the largest sample 1 pt below the top.
  EXPECT_EQ(line({0, 0, 0}), QPolygonF({{0, 15}, {40, 15}, {80, 15}}));
  // The height of 16 less 1 pt at each edge leaves 14, so 500 out of 1000 lies at 16 - 0.5 × 14 -
  // 1 = 8.
  EXPECT_EQ(line({0, 1000, 500}), QPolygonF({{0, 15}, {40, 1}, {80, 8}}));
  // Below 1 the scale stays 1, so small samples stay low.
  const QPolygonF low = line({0.5, 0.25});
  EXPECT_DOUBLE_EQ(low[0].y(), 16 - 0.5 * 14 - 1);
  EXPECT_DOUBLE_EQ(low[1].y(), 16 - 0.25 * 14 - 1);
  // Samples spread over the whole width, so the last of two lands at 80; a single one has no
  // second point and gives an empty line.
  EXPECT_DOUBLE_EQ(low[1].x(), 80);
}

}  // namespace
}  // namespace corvane
