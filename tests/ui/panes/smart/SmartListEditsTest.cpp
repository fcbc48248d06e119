// The decisions of the Smart tab, without widgets: slice and gesture list edits, the gesture a
// record sheet saves, the guide card's list of dial buttons, and the miniatures' geometry.

#include "model/ButtonMapping.h"
#include "ui/panes/smart/CustomStrokeThumbnail.h"
#include "ui/panes/smart/GestureListEdits.h"
#include "ui/panes/smart/MouseButtonActivationGuide.h"
#include "ui/panes/smart/RadialMiniatureGeometry.h"
#include "ui/panes/smart/RadialSliceList.h"
#include "ui/panes/smart/SmartTestSupport.h"
#include "ui/panes/smart/WindowRadialDialMiniPreview.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

namespace corvane {
namespace {

using test::slices;

// Runs a table of edits against lists of a given size. Sizes 1 and 15 lie outside the
// two-to-twelve range: the edit is refused, and the list is neither padded nor cut to fit.
TEST(RadialSliceListTest, KeepsBetweenTwoAndTwelveSlicesAndIgnoresStalePositions) {
  struct Case {
    const char* name;
    int count;
    char edit;  // 'a'dd, 'u'pdate, 'r'emove
    // Rows that add leave this at 0, since add takes no position.
    int index;
    bool changed;
    int countAfter;
  } cases[] = {
      {"add to eleven", 11, 'a', 0, true, 12},
      {"add to twelve refused", 12, 'a', 0, false, 12},
      {"add to a plugin's fifteen refused", 15, 'a', 0, false, 15},
      {"remove from three", 3, 'r', 1, true, 2},
      {"remove from two refused", 2, 'r', 0, false, 2},
      {"remove from one refused", 1, 'r', 0, false, 1},
      {"remove past the end", 5, 'r', 5, false, 5},
      {"remove negative", 5, 'r', -1, false, 5},
      {"update in place", 4, 'u', 3, true, 4},
      {"update past the end", 4, 'u', 4, false, 4},
  };
  for (const Case& c : cases) {
    // A failing check prints the row's name, so the rows can share one loop and still be told
    // apart.
    SCOPED_TRACE(c.name);
    std::vector<RadialMenuItem> list = slices(c.count);
    // This copy is taken before the edit, so a refused edit can be compared with the whole earlier
    // list and not just its size.
    const std::vector<RadialMenuItem> before = list;
    bool changed = false;
    // front() on an empty vector is undefined, hence the guard. The edited slice copies the first
    // one, id included, so the update at position 3 passes only if the slice is addressed by
    // position; a lookup by id would hit position 0.
    RadialMenuItem edited = before.empty() ? RadialMenuItem{} : before.front();
    edited.label = QStringLiteral("Edited");
    switch (c.edit) {
      case 'a':
        changed = RadialSliceList::add(list);
        break;
      case 'u':
        changed = RadialSliceList::update(list, c.index, edited);
        break;
      case 'r':
        changed = RadialSliceList::remove(list, c.index);
        break;
    }
    EXPECT_EQ(changed, c.changed);
    EXPECT_EQ(int(list.size()), c.countAfter);
    if (!changed) {
      EXPECT_EQ(list, before);
    }
    // With three slices and position 1 removed, position 0 must be unchanged and position 1 must
    // now hold the old position 2. The removed slice needs a neighbour on both sides: position 0
    // would wrap the unsigned subtraction, and the last position has no successor to read.
    if (changed && c.edit == 'r') {
      EXPECT_EQ(list[size_t(c.index) - 1], before[size_t(c.index) - 1]);
      EXPECT_EQ(list[size_t(c.index)], before[size_t(c.index) + 1]);
    }
    if (changed && c.edit == 'u') {
      EXPECT_EQ(list[size_t(c.index)], edited);
    }
  }
}

TEST(RadialSliceListTest, ANewSliceIsAStarThatDoesNothingAndIsAppended) {
  std::vector<RadialMenuItem> list = slices(3);
  ASSERT_TRUE(RadialSliceList::add(list));
  // This reference points into the vector, so it is used only before the next add, which may
  // reallocate the storage.
  const RadialMenuItem& added = list.back();
  EXPECT_EQ(added.label, QStringLiteral("Action"));
  EXPECT_EQ(added.systemImage, QStringLiteral("star.fill"));
  EXPECT_EQ(added.action, ButtonAction::doNothing());
  EXPECT_FALSE(added.colorHex.has_value());
  EXPECT_FALSE(added.id.isNull());
  ASSERT_TRUE(RadialSliceList::add(list));
  // The two adds to a list of three land at positions 3 and 4. New slices share their default
  // content, so the id is what tells them apart.
  EXPECT_NE(list[3].id, list[4].id);
}

// Button numbers count from zero, while the label in the expected text counts from one: button 4
// is shown as "B5".
ButtonMapping mapping(int button, ButtonTrigger trigger, SystemAction action, bool enabled = true) {
  ButtonMapping m;
  m.id = QUuid::createUuid();
  m.event.buttonNumber = button;
  m.event.trigger = trigger;
  m.action = ButtonAction::systemAction(action);
  m.isEnabled = enabled;
  return m;
}

// The last row stores button 4 before button 2, so sorting by button would fail it. It also shows
// that a click adds no word to the button's name, while a hold adds "Hold".
TEST(MouseButtonActivationGuideTest, ListsOnlyEnabledDialMappingsInStoredOrder) {
  struct Case {
    const char* name;
    std::vector<ButtonMapping> mappings;
    const char* status;
  } cases[] = {
      {"none", {}, "Not currently assigned to any mouse button. Click above to configure."},
      {"disabled dial mapping",
       {mapping(2, ButtonTrigger::hold, SystemAction::showWindowRadialDial, false)},
       "Not currently assigned to any mouse button. Click above to configure."},
      {"the action menu is not the dial",
       {mapping(2, ButtonTrigger::hold, SystemAction::showRadialMenu)},
       "Not currently assigned to any mouse button. Click above to configure."},
      {"two, in stored order",
       {mapping(4, ButtonTrigger::click, SystemAction::showWindowRadialDial),
        mapping(2, ButtonTrigger::hold, SystemAction::showRadialMenu),
        mapping(2, ButtonTrigger::hold, SystemAction::showWindowRadialDial)},
       "Assigned to: Fwd (B5), Middle Hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The filtered list goes straight into the status text, so each row checks both steps through
    // one string. An empty result must give the "Not currently assigned" sentence.
    const auto found = MouseButtonActivationGuide::radialMappings(c.mappings);
    EXPECT_EQ(MouseButtonActivationGuide::statusText(found), QString::fromUtf8(c.status));
  }
}

TEST(RadialMiniatureGeometryTest, MenuSlicesStartAtTheTopAndRunClockwise) {
  EXPECT_TRUE(RadialMiniatureGeometry::menuSlices(0, 48).empty());
  const double r = 48;
  // The centre is the radius plus a margin of 6, 48 + 6 = 54, and the side is twice that, 108.
  const QPointF c(54, 54);
  EXPECT_EQ(RadialMiniatureGeometry::center(r), c);
  EXPECT_EQ(RadialMiniatureGeometry::side(r), 108);
  // The symbol sits 55% of the way from the inner radius 10 to the outer radius 48: 10 + 0.55 * 38
  // = 30.9 from the centre.
  const double d = 10 + 0.55 * (r - 10);
  // Three slices of 120°: their symbols sit at the middle angles -30°, 90° and 210°.
  const auto three = RadialMiniatureGeometry::menuSlices(3, r);
  ASSERT_EQ(three.size(), 3u);
  // Angles are measured from the right and grow clockwise because y points down. The first slice
  // runs from -90° to 30°, so its middle is -30°; the others follow in steps of 120°.
  const double middles[] = {-30, 90, 210};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const double m = middles[i] * M_PI / 180;
    EXPECT_NEAR(three[size_t(i)].iconCenter.x(), c.x() + d * std::cos(m), 1e-9);
    EXPECT_NEAR(three[size_t(i)].iconCenter.y(), c.y() + d * std::sin(m), 1e-9);
    // The wedge holds its own middle between the radii, not the hub or a neighbour's middle.
    EXPECT_TRUE(three[size_t(i)].path.contains(three[size_t(i)].iconCenter));
    EXPECT_FALSE(three[size_t(i)].path.contains(c));
    // The remainder wraps the last slice round to the first, so three neighbouring pairs are
    // checked.
    EXPECT_FALSE(three[size_t(i)].path.contains(three[size_t((i + 1) % 3)].iconCenter));
  }
  // The first slice starts straight up: just right of the top is in it, just left is not.
  const QPointF nearTop = c + QPointF(0, -30);
  // At 30 above the centre, 2 to the side is about 4° off vertical and well between the radii, so
  // only the slice's starting edge decides the result.
  EXPECT_TRUE(three[0].path.contains(nearTop + QPointF(2, 0)));
  EXPECT_FALSE(three[0].path.contains(nearTop + QPointF(-2, 0)));
}

TEST(RadialMiniatureGeometryTest, DialSectorsSpanFortyFiveDegreesAroundTheirDirection) {
  const auto& sectors = WindowRadialDialMiniPreview::defaultSectors();
  ASSERT_EQ(sectors.size(), 8u);
  std::vector<double> angles;
  // The angles come from the preview's own sectors, in order, so a wedge and its icon share one
  // index.
  for (const auto& s : sectors) angles.push_back(s.angleDeg);
  const double r = 40;
  const auto wedges = RadialMiniatureGeometry::dialSectors(angles, r);
  const QPointF c(46, 46);
  // Here the inner radius is 12 and the outer 40, which gives 12 + 0.52 * 28 = 26.56. The downward
  // symbol is therefore expected at (46, 72.56).
  const double d = 12 + 0.52 * (r - 12);
  ASSERT_EQ(wedges.size(), 8u);
  // Down is 90° with y growing downward.
  EXPECT_EQ(sectors[2].icon, QStringLiteral("arrow.down"));
  EXPECT_NEAR(wedges[2].iconCenter.x(), c.x(), 1e-9);
  EXPECT_NEAR(wedges[2].iconCenter.y(), c.y() + d, 1e-9);
  // 20° off the right direction is still the right sector; 25° is the next one.
  const auto at = [&](double deg) {
    // A distance of 30 lies between the radii 12 and 40, so only the angle decides which wedge
    // holds the point.
    return c + 30 * QPointF(std::cos(deg * M_PI / 180), std::sin(deg * M_PI / 180));
  };
  // Eight sectors of 45° reach 22.5° to either side of their direction, so the edge between the
  // first two lies between the probes at 20° and 25°.
  EXPECT_TRUE(wedges[0].path.contains(at(20)));
  EXPECT_FALSE(wedges[0].path.contains(at(25)));
  EXPECT_TRUE(wedges[1].path.contains(at(25)));
  EXPECT_FALSE(wedges[0].path.contains(c + QPointF(8, 0)));  // inside the hub
}

CustomGesture gesture(const char* id, const char* name, bool enabled = true) {
  CustomGesture g;
  g.id = QString::fromLatin1(id);
  g.name = QString::fromUtf8(name);
  g.rawPoints = {{0, 0}, {10, 10}};
  g.isEnabled = enabled;
  g.action = ButtonAction::systemAction(SystemAction::swipeBack);
  // A fixed creation time, different from the 5000 passed to buildGesture later, shows whether an
  // edit keeps the old date.
  g.createdAt = 1000;
  return g;
}

TEST(GestureListEditsTest, RowsAddressGesturesByPositionAndSavesBySameId) {
  std::vector<CustomGesture> list = {gesture("a", "A"), gesture("b", "B"), gesture("c", "C")};
  CustomGesture edited = list[1];
  edited.isEnabled = false;
  EXPECT_TRUE(GestureListEdits::replaceAt(list, 1, edited));
  EXPECT_FALSE(list[1].isEnabled);
  // The return value means "something changed": the same gesture written again at a valid position
  // gives false, just as a position past the end does.
  EXPECT_FALSE(GestureListEdits::replaceAt(list, 1, edited)) << "nothing new to store";
  EXPECT_FALSE(GestureListEdits::replaceAt(list, 3, edited));
  EXPECT_FALSE(GestureListEdits::removeAt(list, 3));
  EXPECT_FALSE(GestureListEdits::removeAt(list, -1));
  EXPECT_TRUE(GestureListEdits::removeAt(list, 0));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, QStringLiteral("b"));

  // A save with a known id replaces in place; a new id is appended.
  CustomGesture renamed = gesture("b", "Renamed");
  // After the removal, "b" sits at position 0. The save finds it there by id, so the size stays 2
  // and only the content changes.
  GestureListEdits::save(list, renamed);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, QStringLiteral("Renamed"));
  GestureListEdits::save(list, gesture("d", "D"));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2].id, QStringLiteral("d"));

  // replaceAt also serves the gesture rules. These checks rely on the default list having a rule
  // at position 4 whose action is not already pass-through, and no position 13.
  std::vector<GestureRule> rules = GestureRule::defaultRules();
  GestureRule rule = rules[4];
  rule.action = ButtonAction::passThrough();
  EXPECT_TRUE(GestureListEdits::replaceAt(rules, 4, rule));
  EXPECT_EQ(rules[4].action, ButtonAction::passThrough());
  EXPECT_FALSE(GestureListEdits::replaceAt(rules, 13, rule));
}

TEST(GestureListEditsTest, BuildGestureNamesKeepsAndDates) {
  const std::vector<QPointF> points = {{1, 2}, {3, 4}, {5, 6}};
  const ButtonAction action = ButtonAction::systemAction(SystemAction::missionControl);
  // Disabled, with its own id, name and date, so a field wrongly reset during an edit would show
  // up.
  const CustomGesture disabled = gesture("old-id", "Old Name", false);
  struct Case {
    const char* name;
    const char* typed;
    bool editing;
    const char* expectedName;
  } cases[] = {
      {"new, typed", "Slack", false, "Slack"},
      {"new, blank", " \t ", false, "Custom Gesture"},
      {"new, empty", "", false, "Custom Gesture"},
      {"new, outer spaces cut, inner kept", "  My  Shape\t", false, "My  Shape"},
      {"line breaks are not trimmed", "\nName\n", false, "\nName\n"},
      {"edit, blank keeps the old name", "   ", true, "Old Name"},
      {"edit, typed", "New", true, "New"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<CustomGesture> initial = c.editing ? std::optional(disabled) : std::nullopt;
    const CustomGesture built = GestureListEdits::buildGesture(QString::fromUtf8(c.typed), points, action, initial,
                                                               QStringLiteral("NEW-ID"), 5000);
    // Only outer spaces and tabs are cut, which is narrower than QString::trimmed, as that would
    // also drop the line breaks. If nothing is left, an edit falls back to the old name and a new
    // gesture to "Custom Gesture".
    EXPECT_EQ(built.name, QString::fromUtf8(c.expectedName));
    EXPECT_EQ(built.action, action);
    ASSERT_EQ(built.rawPoints.size(), 3u);
    // The old gesture has two points and the new stroke three, so the size and the last point show
    // that an edit takes the new stroke.
    EXPECT_EQ(built.rawPoints[2], (CodablePoint{5, 6}));
    if (c.editing) {
      EXPECT_EQ(built.id, QStringLiteral("old-id"));
      EXPECT_FALSE(built.isEnabled) << "a disabled gesture stays disabled";
      EXPECT_EQ(built.createdAt, 1000);
    } else {
      EXPECT_EQ(built.id, QStringLiteral("NEW-ID"));
      EXPECT_TRUE(built.isEnabled);
      EXPECT_EQ(built.createdAt, 5000);
    }
  }
  const QString id = GestureListEdits::newGestureId();
  // The id must be upper-case hex without braces, whereas QUuid::toString gives lower case with
  // braces by default.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                  .match(id)
                  .hasMatch())
      << id.toStdString();
  EXPECT_NE(id, GestureListEdits::newGestureId());
}

// The expected values fit a square of side 28. The triangle is 100 by 80, so the scale is 16 / 100
// = 0.16 and the height 12.8; the top lands at (28 - 12.8) / 2 = 7.6 and the bottom at 20.4. A
// flat side counts as 1 unit: 0.16 high gives 13.92, and a click scales to 16 and starts at 6.
TEST(CustomStrokeThumbnailTest, FitStrokeScalesTheLongerSideToSixteenAndCentres) {
  struct Case {
    const char* name;
    std::vector<QPointF> points;
    std::vector<QPointF> fitted;
  } cases[] = {
      {"horizontal", {{0, 50}, {100, 50}}, {{6, 13.92}, {22, 13.92}}},
      {"vertical", {{50, 0}, {50, 100}}, {{13.92, 6}, {13.92, 22}}},
      {"a click", {{7, 7}, {7, 7}}, {{6, 6}, {6, 6}}},
      {"the sample triangle",
       {{50, 100}, {100, 20}, {150, 100}, {50, 100}},
       {{6, 20.4}, {14, 7.6}, {22, 20.4}, {6, 20.4}}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto fitted = CustomStrokeThumbnail::fitStroke(c.points);
    // The sizes must match before the loop indexes both lists. A failed ASSERT leaves the whole
    // test, so later rows would not run.
    ASSERT_EQ(fitted.size(), c.fitted.size());
    for (size_t i = 0; i < fitted.size(); ++i) {
      // Factors such as 0.16 have no exact binary form, so the coordinates are compared with a
      // tolerance.
      EXPECT_NEAR(fitted[i].x(), c.fitted[i].x(), 1e-9) << i;
      EXPECT_NEAR(fitted[i].y(), c.fitted[i].y(), 1e-9) << i;
    }
  }
}

}  // namespace
}  // namespace corvane
