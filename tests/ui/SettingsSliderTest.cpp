/*
 * Tests how the settings slider maps between real values and whole knob positions, and how it
 * formats them. A position stands for lower plus position times step, and the inner QSlider runs
 * from 0 to the step count. Moving the inner slider acts as the user and is reported, while
 * setValue() on the outer one is silent. Further tests cover broken ranges, printf formats and the
 * help popover, and a last one checks the switch row.
 */
#include "ui/SettingsSlider.h"
#include "ui/SettingsToggle.h"
#include "ui/UiTestSupport.h"

#include <QSlider>

#include <gtest/gtest.h>

#include <cmath>

namespace corvane {
namespace {

TEST(SettingsSliderTest, WritesLowerPlusWholeStepsWithinRange) {
  // The arguments are title, value, lower, upper, step and format. The range 0.5 to 3.0 in steps
  // of 0.1 gives 2.5 / 0.1 = 25 steps, although 0.1 has no exact binary form and the quotient
  // could come out just below 25.
  SettingsSlider slider(QStringLiteral("Speed"), 1.0, 0.5, 3.0, 0.1, QStringLiteral("%.1fx"));
  EXPECT_EQ(slider.stepCount(), 25);
  EXPECT_EQ(slider.slider()->maximum(), 25);
  QList<double> written;
  QObject::connect(&slider, &SettingsSlider::valueChangedByUser, [&](double v) { written << v; });
  // The knob starts at position 5 for 1.0. A QSlider signals real changes only, so each of the
  // three positions differs from the one before; position 7 gives 0.5 + 0.7 = 1.2.
  slider.slider()->setValue(7);
  slider.slider()->setValue(25);
  slider.slider()->setValue(0);
  ASSERT_EQ(written.size(), 3);
  EXPECT_DOUBLE_EQ(written[0], 0.5 + 7 * 0.1);
  EXPECT_DOUBLE_EQ(written[1], 3.0);
  EXPECT_DOUBLE_EQ(written[2], 0.5);
  EXPECT_EQ(slider.valueText(), QStringLiteral("0.5x"));

  // A range that is not a whole number of steps stops at the last step inside it.
  SettingsSlider uneven(QStringLiteral("Gap"), 0, 0, 10, 3, QStringLiteral("%.0f"));
  // 10 / 3 leaves three whole steps, at 3, 6 and 9. Positions outside 0 to 3 are clamped, so 99
  // gives 9 and -4 gives 0.
  EXPECT_EQ(uneven.stepCount(), 3);
  EXPECT_DOUBLE_EQ(uneven.valueAt(99), 9);
  EXPECT_DOUBLE_EQ(uneven.valueAt(-4), 0);
}

TEST(SettingsSliderTest, DegenerateRangesAndStepsStayDefined) {
  struct Case {
    const char* name;
    double lower, upper, step, value;
    int steps, position;
  };
  // The columns are lower, upper, step, value, then the expected step count and knob position. A
  // NaN step on 0 to 1 becomes 0.01, which makes 100 steps and puts 0.5 at position 50. The huge
  // range is capped at 1000000000 steps because QSlider counts in int. An infinite range gets no
  // steps, and a NaN value rests at 0.
  const Case cases[] = {
      {"zero step, empty range", 2, 2, 0, 2, 0, 0},
      {"NaN step takes a hundredth of the range", 0, 1, std::nan(""), 0.5, 100, 50},
      {"infinite range", 0, INFINITY, 1, 3, 0, 0},
      {"huge range stays within an int", 0, 1e300, 1, 5, 1000000000, 5},
      {"NaN value", 0, 10, 1, std::nan(""), 10, 0},
  };
  for (const Case& c : cases) {
    SettingsSlider slider(QStringLiteral("X"), c.value, c.lower, c.upper, c.step, QStringLiteral("%.0f"));
    EXPECT_EQ(slider.stepCount(), c.steps) << c.name;
    EXPECT_EQ(slider.slider()->value(), c.position) << c.name;
    // Any comparison with NaN is false, so this also fails if a broken range lets NaN through.
    EXPECT_GE(slider.valueAt(3), c.lower) << c.name;
  }
}

TEST(SettingsSliderTest, MirrorsTheCallersValueSilently) {
  SettingsSlider slider(QStringLiteral("Duration"), 16, 5, 60, 1, QStringLiteral("%.0f ms"));
  int writes = 0;
  QObject::connect(&slider, &SettingsSlider::valueChangedByUser, [&] { ++writes; });
  slider.setValue(25);
  EXPECT_EQ(writes, 0);
  // The position is (25 - 5) / 1 = 20. The knob moves, yet the user signal stays silent.
  EXPECT_EQ(slider.slider()->value(), 20);
  EXPECT_EQ(slider.valueText(), QStringLiteral("25 ms"));
  // Out-of-range values are shown as they are; the knob rests at the end.
  slider.setValue(500);
  EXPECT_EQ(slider.slider()->value(), slider.stepCount());
  EXPECT_EQ(slider.valueText(), QStringLiteral("500 ms"));
}

TEST(SettingsSliderTest, PrintfLabelsAndBounds) {
  // 1.005 shows as 1.00 because the nearest double lies slightly below it. A format that does not
  // fit one floating-point value, such as %s, %d, two conversions or none, falls back to the plain
  // number; "%f %f" therefore gives 1 and not 1.000000.
  struct Case {
    const char* format;
    double value;
    const char* shown;
  } cases[] = {{"%.2f", 1.005, "1.00"}, {"%.0f%%", 42, "42%"}, {"%.1f px", 4.5, "4.5 px"},
               {"%g", 0.25, "0.25"},    {"%5.1f", 3, "  3.0"}, {"%s", 2, "2"},
               {"%d", 2, "2"},          {"%f %f", 1, "1"},     {"plain", 7, "7"}};
  for (const Case& c : cases)
    EXPECT_EQ(SettingsSlider::formatValue(QString::fromLatin1(c.format), c.value),
              QString::fromLatin1(c.shown))
        << c.format;

  // The empty help text comes before the flag that turns on the two bounds. They go through the
  // same format as the value.
  SettingsSlider withBounds(QStringLiteral("Margin"), 8, 0, 40, 1, QStringLiteral("%.0f pt"), {}, true);
  EXPECT_TRUE(withBounds.showsMinMax());
  EXPECT_EQ(withBounds.lowerText(), QStringLiteral("0 pt"));
  EXPECT_EQ(withBounds.upperText(), QStringLiteral("40 pt"));
  SettingsSlider plain(QStringLiteral("Margin"), 8, 0, 40, 1, QStringLiteral("%.0f"));
  EXPECT_FALSE(plain.showsMinMax());
  EXPECT_FALSE(plain.hasHelpButton());
  // A one-character value still takes at least 35 points, right-aligned.
  EXPECT_GE(plain.valueLabel()->minimumWidth(), 35);
}

TEST(SettingsSliderTest, HelpButtonOpensAndClosesThePopover) {
  SettingsSlider slider(QStringLiteral("Speed"), 1, 0, 2, 0.1, QStringLiteral("%.1f"),
                        QStringLiteral("How fast the page moves."));
  // The slider gets a size and is shown first, so that the help button has been laid out when the
  // click arrives.
  slider.resize(300, 60);
  slider.show();
  ASSERT_TRUE(slider.hasHelpButton());
  EXPECT_FALSE(slider.isShowingHelp());
  test::click(slider.helpButton());
  EXPECT_TRUE(slider.isShowingHelp());
  slider.setShowingHelp(false);
  EXPECT_FALSE(slider.isShowingHelp());
  // After closing from code, one click must open the popover again; a button that kept its own
  // idea of the state would need two.
  test::click(slider.helpButton());
  EXPECT_TRUE(slider.isShowingHelp());
  slider.setShowingHelp(false);
}

TEST(SettingsToggleTest, IsTheSpringySwitchRow) {
  SettingsToggle toggle(QStringLiteral("Invert"), false, QStringLiteral("Flips the direction."));
  EXPECT_EQ(toggle.helpText(), QStringLiteral("Flips the direction."));
  bool seen = false;
  // The signal comes from the base class ElasticToggle. The switch starts off, so one click has to
  // report true, and seen starts false so that a missing signal fails.
  QObject::connect(&toggle, &ElasticToggle::changedByUser, [&](bool on) { seen = on; });
  toggle.resize(300, 40);
  test::click(&toggle);
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace corvane
