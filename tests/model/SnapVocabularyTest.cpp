/*
 * Pins the strings and numbers for snap targets and snap fractions: raw names, titles, symbol
 * names, raw values and cycling order. Conversions from raw form are tried with good input and
 * with near misses, which must come back empty and not as the closest match.
 */
#include "model/SnapFraction.h"
#include "model/WindowSnapTarget.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace corvane;

TEST(WindowSnapTargetTest, RawNamesRoundTripAndUnknownOnesAreRejected) {
  const QStringList expected = {"left",     "right",          "top",        "bottom",
                                "topLeft",  "topRight",       "bottomLeft", "bottomRight",
                                "maximize", "almostMaximize", "center",     "restore"};
  // Has to be fatal: the loop indexes both lists with the same i, so a thirteenth target would
  // read past the end of expected.
  ASSERT_EQ(kAllWindowSnapTargets.size(), 12u);
  for (size_t i = 0; i < kAllWindowSnapTargets.size(); ++i) {
    EXPECT_EQ(toString(kAllWindowSnapTargets[i]), expected[int(i)]);
    EXPECT_EQ(windowSnapTargetFromString(expected[int(i)]), kAllWindowSnapTargets[i]);
  }
  // Lookup is exact and case-sensitive, so one wrong capital is enough to find nothing.
  EXPECT_FALSE(windowSnapTargetFromString("Left"));
  EXPECT_FALSE(windowSnapTargetFromString("topleft"));
  EXPECT_FALSE(windowSnapTargetFromString(""));
}

TEST(WindowSnapTargetTest, DisplayNamesAndSymbols) {
  EXPECT_EQ(displayName(WindowSnapTarget::topLeft), "Top-Left Quarter");
  EXPECT_EQ(displayName(WindowSnapTarget::maximize), "Maximize");
  EXPECT_EQ(displayName(WindowSnapTarget::center), "Center Window");
  EXPECT_EQ(displayName(WindowSnapTarget::restore), "Restore Size");
  EXPECT_EQ(systemImage(WindowSnapTarget::left), "rectangle.lefthalf.filled");
  EXPECT_EQ(systemImage(WindowSnapTarget::bottomRight), "rectangle.split.2x2");
  EXPECT_EQ(systemImage(WindowSnapTarget::almostMaximize), "viewfinder");
}

TEST(SnapFractionTest, RawValuesTitlesAndCycling) {
  EXPECT_EQ(rawValue(SnapFraction::oneThird), 1.0 / 3.0);
  EXPECT_EQ(rawValue(SnapFraction::twoThirds), 2.0 / 3.0);
  EXPECT_EQ(snapFractionFromRawValue(0.5), SnapFraction::half);
  EXPECT_EQ(snapFractionFromRawValue(1.0 / 3.0), SnapFraction::oneThird);
  // Being close is not enough: 0.333 is only about 0.0003 below 1/3 and already gives nothing.
  EXPECT_FALSE(snapFractionFromRawValue(0.333));
  EXPECT_FALSE(snapFractionFromRawValue(1.0));
  EXPECT_EQ(displayTitle(SnapFraction::oneThird), "1/3");
  EXPECT_EQ(displayTitle(SnapFraction::half), "1/2");
  EXPECT_EQ(displayTitle(SnapFraction::twoThirds), "2/3");
  // The fractions form a ring of 1/3, 1/2, 2/3, so next wraps from 2/3 to 1/3 and previous wraps
  // from 1/3 to 2/3.
  EXPECT_EQ(next(SnapFraction::oneThird), SnapFraction::half);
  EXPECT_EQ(next(SnapFraction::twoThirds), SnapFraction::oneThird);
  EXPECT_EQ(previous(SnapFraction::oneThird), SnapFraction::twoThirds);
  EXPECT_EQ(previous(SnapFraction::half), SnapFraction::oneThird);
}
