/*
 * Checks the scroll feel presets: their values and titles, how current settings are matched to one
 * of them, the guidance text, and how a preset is written to the store. activePreset decides
 * whether the values count as a preset; guidanceText builds on that and turns to its custom rules
 * only when none matches. Applying a preset and reading the settings back must lead to the same
 * preset again.
 */
#include "model/SettingsStore.h"
#include "platform/sim/SimPlatform.h"
#include "ui/panes/scroll/ScrollFeelPreset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvane {
namespace {

using P = ScrollFeelPreset;

// The defaults cover the two values that matching ignores, so most rows need to name only
// duration, brake point and speed.
ScrollFeelValues feel(double duration, double brakePoint, double speed, double acceleration = 40,
                      double moreSmooth = 0) {
  return ScrollFeelValues{duration, brakePoint, speed, acceleration, moreSmooth};
}

TEST(ScrollFeelPresetTest, PresetsCarryTheirValuesAndNames) {
  // The rows follow the order of allCases, which is compared index by index below.
  struct Row {
    P preset;
    const char* title;
    ScrollFeelValues values;
  } rows[] = {{P::trackpad, "Touchpad Coast", feel(42, 0.32, 1.1, 24, 2)},
              {P::infinite, "Infinite Coast", feel(75, 0.18, 1.25, 36, 3)},
              {P::silk, "Silk Flow", feel(28, 0.42, 1.0, 16, 1)},
              {P::snappy, "Snappy", feel(10, 0.70, 1.0, 5, 0)},
              {P::precision, "Precision 1:1", feel(4, 0.90, 0.85, 0, 0)}};
  // Stops the test when the counts differ, since the loop would otherwise index past the end of
  // the shorter list.
  ASSERT_EQ(allCases<P>().size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    EXPECT_EQ(allCases<P>()[i], r.preset);
    EXPECT_EQ(toString(r.preset), QString::fromUtf8(r.title));
    // The title is also the key for reading a preset back, so changing a title changes what
    // fromString accepts.
    EXPECT_EQ(fromString<P>(QString::fromUtf8(r.title)), r.preset);
    const ScrollFeelValues v = values(r.preset);
    EXPECT_EQ(v.duration, r.values.duration);
    EXPECT_EQ(v.brakePoint, r.values.brakePoint);
    EXPECT_EQ(v.speed, r.values.speed);
    EXPECT_EQ(v.acceleration, r.values.acceleration);
    EXPECT_EQ(v.moreSmooth, r.values.moreSmooth);
    EXPECT_FALSE(systemImage(r.preset).isEmpty());
    EXPECT_FALSE(description(r.preset).isEmpty());
    // Each preset matches itself and no other.
    EXPECT_EQ(activePreset(v), r.preset);
  }
  // The lookup minds letter case: "Snappy" is found, "snappy" is not.
  EXPECT_FALSE(fromString<P>(u"snappy").has_value());
  EXPECT_FALSE(fromString<P>(u"").has_value());
}

TEST(ScrollFeelPresetTest, MatchingUsesStrictTolerancesOnThreeValues) {
  // All three values have to be close at once. A duration must be less than 1 frame away, so 42.99
  // still matches 42 while 41 and 43 do not. NaN fails because every comparison with it is false.
  struct Case {
    const char* name;
    ScrollFeelValues current;
    std::optional<P> active;
  } cases[] = {
      {"defaults", feel(16, 1.0, 1.0), std::nullopt},
      {"speed 0.1 off", feel(42, 0.32, 1.2), P::trackpad},
      {"speed 0.2 off", feel(42, 0.32, 1.3), std::nullopt},
      {"duration 0.99 off", feel(42.99, 0.32, 1.1), P::trackpad},
      {"duration exactly 1 off (41)", feel(41, 0.32, 1.1), std::nullopt},
      {"duration exactly 1 off (43)", feel(43, 0.32, 1.1), std::nullopt},
      {"brake point 0.04 off", feel(42, 0.36, 1.1), P::trackpad},
      {"brake point 0.06 off", feel(42, 0.38, 1.1), std::nullopt},
      {"acceleration and smoothness ignored", feel(42, 0.32, 1.1, 60, 5), P::trackpad},
      {"unreadable duration", feel(std::nan(""), 0.32, 1.1), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(activePreset(c.current), c.active) << c.name;
}

// The custom rules are tried in a fixed order. Duration 75, brake point 0.18 and acceleration 36
// would satisfy three of them, and the brake text wins. The limits themselves do not count: 35
// frames, 0.25 and 30 trigger nothing, nor do 8 frames. The raw value is compared and only the
// text is cut: 35.9 is above 35 and so counts as extended, yet shows as 35.
TEST(ScrollFeelPresetTest, GuidanceNamesTheActivePresetOrTheFirstCustomRuleThatHolds) {
  // Infinite values are held at the ends of the 64-bit integer range before they are printed,
  // which is where the long numbers in the table come from.
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    ScrollFeelValues current;
    const char* text;
  } cases[] = {
      {"defaults", feel(16, 1.0, 1.0, 40),
       "Custom: High acceleration (40). Rapid wheel spins multiply scroll speed exponentially."},
      {"snappy", values(P::snappy),
       "Snappy Active: Crisp stops for code & spreadsheets. Zero drift so you stop right on the line."},
      {"trackpad with speed 1.3", feel(42, 0.32, 1.3, 24),
       "Custom: Extended coasting (42 frames). Great for long articles and social feeds."},
      {"infinite with speed 2: the brake rule comes first", feel(75, 0.18, 2.0, 36),
       "Custom: Low brake point (0.18) gives featherweight inertia. Increase towards 0.45 for firmer stops."},
      {"precision with speed 1.5", feel(4, 0.90, 1.5, 0),
       "Custom: Short duration (4 frames) provides immediate 1:1 stopping. Ideal for code & CAD."},
      {"truncated, not rounded", feel(35.9, 0.5, 1.0, 0),
       "Custom: Extended coasting (35 frames). Great for long articles and social feeds."},
      {"acceleration truncated", feel(16, 0.5, 1.0, 30.7),
       "Custom: High acceleration (30). Rapid wheel spins multiply scroll speed exponentially."},
      {"boundaries trigger nothing", feel(35, 0.25, 1.0, 30),
       "Custom Profile: Spin wheel inside canvas to test inertia. Hold Shift for horizontal pan, Ctrl to "
       "zoom, Super for turbo."},
      {"duration 8 is not short", feel(8, 0.5, 1.0, 0),
       "Custom Profile: Spin wheel inside canvas to test inertia. Hold Shift for horizontal pan, Ctrl to "
       "zoom, Super for turbo."},
      // Values no slider offers still give a text, without an undefined conversion.
      {"infinite duration", feel(inf, 0.5, 1.0, 0),
       "Custom: Extended coasting (9223372036854775807 frames). Great for long articles and social feeds."},
      {"huge acceleration", feel(16, 0.5, 1.0, 1e300),
       "Custom: High acceleration (9223372036854775807). Rapid wheel spins multiply scroll speed "
       "exponentially."},
      {"minus infinite duration", feel(-inf, 0.5, 1.0, 0),
       "Custom: Short duration (-9223372036854775808 frames) provides immediate 1:1 stopping. Ideal for code "
       "& CAD."},
      {"unreadable values fall through", feel(std::nan(""), std::nan(""), 1.0, std::nan("")),
       "Custom Profile: Spin wheel inside canvas to test inertia. Hold Shift for horizontal pan, Ctrl to "
       "zoom, Super for turbo."},
  };
  // The row's name goes into the failure message, because a failed expectation does not end the
  // loop.
  for (const Case& c : cases) EXPECT_EQ(guidanceText(c.current), QString::fromUtf8(c.text)) << c.name;
}

TEST(ScrollFeelPresetTest, ApplyingWritesTheFiveSettingsInOrder) {
  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore settings{defaults, platform.mainScheduler(), platform.clock()};
  QStringList written;
  // Set just before the call, so the list holds the keys this preset writes and nothing from
  // building the store.
  defaults.setWriteObserver([&](const QString& key) { written << key; });
  applyPreset(P::snappy, settings);
  // Comparing whole lists checks the order and also that no other key is written and none is
  // written twice.
  EXPECT_EQ(written, (QStringList{"scrollDuration", "scrollBrakePoint", "scrollSpeed", "scrollAcceleration",
                                  "scrollMoreSmooth"}));
  EXPECT_EQ(activePreset(ScrollFeelValues::of(settings)), P::snappy);
  // Checked separately because activePreset ignores acceleration and would report Snappy with any
  // value here.
  EXPECT_EQ(settings.scrollAcceleration(), 5);
}

}  // namespace
}  // namespace corvane
