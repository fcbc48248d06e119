/*
 * Checks the functions that edit an exception's own list of radial menu slices, with no widget or
 * store involved. They change the optional list inside the AppException they are given and return
 * whether anything changed. Overriding and loading a preset fill the list as a whole, while add,
 * update and remove work only on a list that is already set. An unset list means that the
 * exception inherits, so the tests keep it apart from an empty one.
 */
#include "ui/panes/exceptions/RadialOverrideList.h"

namespace corvane {
namespace {

// Each slice gets a new id, so a test can still tell which slice is gone after a removal.
std::vector<RadialMenuItem> numberedOverrideSlices(int count) {
  std::vector<RadialMenuItem> slices;
  for (int i = 0; i < count; ++i)
    slices.push_back(RadialMenuItem{QUuid::createUuid(), QStringLiteral("Slice %1").arg(i),
                                    QStringLiteral("star"), ButtonAction::doNothing(), std::nullopt});
  return slices;
}

TEST(RadialOverrideListTest, OverrideAndPresetsReplaceTheWholeList) {
  const std::vector<RadialMenuItem> global = numberedOverrideSlices(8);
  AppException e;
  EXPECT_TRUE(RadialOverrideList::overrideWithGlobal(e, global));
  EXPECT_EQ(e.radialMenuItems, global) << "the same slices with the same ids";

  const std::vector<RadialMenuPreset>& presets = RadialMenuPreset::presets();
  // Stops the test when there are too few presets, since presets[1] would then read past the end.
  ASSERT_GE(presets.size(), 2u);
  EXPECT_TRUE(RadialOverrideList::loadPreset(e, presets[1]));
  EXPECT_EQ(e.radialMenuItems, presets[1].items);
  EXPECT_TRUE(RadialOverrideList::loadPreset(e, presets[0]));
  EXPECT_EQ(e.radialMenuItems, presets[0].items);

  EXPECT_TRUE(RadialOverrideList::reset(e));
  // True only if the optional is unset; a set but empty list would fail. The second reset finds
  // nothing to clear and so reports no change.
  EXPECT_FALSE(e.radialMenuItems);
  EXPECT_FALSE(RadialOverrideList::reset(e));
}

// The two limits guard different operations: twelve slices stop add, and two stop remove. A set
// list with no slices can therefore still grow to one.
TEST(RadialOverrideListTest, ListEditsKeepBetweenTwoAndTwelveSlicesAndIgnoreStalePositions) {
  enum class Op { add, update, remove };
  struct Case {
    const char* name;
    std::optional<int> count;  // none: the field is unset
    Op op;
    int index;
    bool changes;
    // This is 0 for an unset field and for an empty list alike; the has_value() check in the loop
    // tells them apart.
    size_t countAfter;
  };
  const Case cases[] = {
      {"add to eleven", 11, Op::add, 0, true, 12},
      {"add to twelve", 12, Op::add, 0, false, 12},
      {"add to an empty set list", 0, Op::add, 0, true, 1},
      {"add while inheriting", std::nullopt, Op::add, 0, false, 0},
      {"delete from three", 3, Op::remove, 1, true, 2},
      {"delete from two", 2, Op::remove, 0, false, 2},
      {"delete past the end", 5, Op::remove, 5, false, 5},
      {"delete while inheriting", std::nullopt, Op::remove, 0, false, 0},
      {"update in place", 4, Op::update, 3, true, 4},
      {"update past the end", 4, Op::update, 4, false, 4},
      {"update at a negative position", 4, Op::update, -1, false, 4},
      {"update while inheriting", std::nullopt, Op::update, 0, false, 0},
  };
  RadialMenuItem edited{QUuid::createUuid(), QStringLiteral("Edited"), QStringLiteral("bolt"),
                        ButtonAction::passThrough(), QStringLiteral("#FF0000")};
  for (const Case& c : cases) {
    AppException e;
    if (c.count) e.radialMenuItems = numberedOverrideSlices(*c.count);
    const AppException before = e;
    bool changed = false;
    switch (c.op) {
      case Op::add:
        changed = RadialOverrideList::add(e);
        break;
      case Op::update:
        changed = RadialOverrideList::update(e, c.index, edited);
        break;
      case Op::remove:
        changed = RadialOverrideList::remove(e, c.index);
        break;
    }
    EXPECT_EQ(changed, c.changes) << c.name;
    EXPECT_EQ(e.radialMenuItems.has_value(), c.count.has_value()) << c.name;
    EXPECT_EQ(e.radialMenuItems ? e.radialMenuItems->size() : 0u, c.countAfter) << c.name;
    // A refused edit must leave the whole exception as it was, for example index 4 in a list of
    // four.
    if (!changed) {
      EXPECT_EQ(e, before) << c.name;
    }
    if (changed && c.op == Op::update) {
      EXPECT_EQ((*e.radialMenuItems)[size_t(c.index)], edited) << c.name;
    }
    // The size alone would not show which slice went. "delete from three" removes index 1, so the
    // id at that index in the earlier copy must no longer occur.
    if (changed && c.op == Op::remove) {
      EXPECT_EQ(std::count_if(e.radialMenuItems->begin(), e.radialMenuItems->end(),
                              [&](const RadialMenuItem& s) {
                                return s.id == (*before.radialMenuItems)[size_t(c.index)].id;
                              }),
                0)
          << c.name;
    }
    // A new slice goes to the end of the list, which is why back() is the one to inspect.
    if (changed && c.op == Op::add) {
      const RadialMenuItem& added = e.radialMenuItems->back();
      EXPECT_EQ(added.label, QStringLiteral("Action")) << c.name;
      EXPECT_EQ(added.systemImage, QStringLiteral("star.fill")) << c.name;
      EXPECT_EQ(added.action, ButtonAction::doNothing()) << c.name;
    }
  }
}

}  // namespace
}  // namespace corvane
