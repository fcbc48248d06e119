/*
 * Checks the rules for editing one app's function-key list and switch on plain exception values,
 * without a store or widgets. The functions change the exception they are given, and the tests
 * then look at its optional fields. An unset list or switch means the global one applies, while a
 * present list overrides it even when empty. Mappings are found by id, not by key or position.
 */
#include "ui/panes/exceptions/FunctionKeyOverrideList.h"

namespace corvane {
namespace {

// The action differs from the one a new mapping gets, and the modifiers can too, so a test can
// tell an added mapping from these.
FunctionKeyMapping functionKeyRowOf(int key, uint64_t modifiers = 0) {
  FunctionKeyMapping m = FunctionKeyOverrideList::newMapping(key);
  m.modifiers = EventModifiers(modifiers);
  m.action = ButtonAction::systemAction(SystemAction::showDesktop);
  return m;
}

// An empty argument gives a present but empty list, not an unset one. A test that needs it unset
// has to reset the field itself.
AppException functionKeyOverridesOf(std::vector<FunctionKeyMapping> list) {
  AppException e;
  e.id = QUuid::createUuid();
  e.bundleIdentifier = QStringLiteral("org.example.Editor");
  e.appName = QStringLiteral("Editor");
  e.functionKeyMappings = std::move(list);
  return e;
}

TEST(FunctionKeyOverrideListTest, AddAppendsTheFirstUnusedKeyAndF1OnceAllTwelveAreUsed) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    int expected;
  };
  // The lowest unused key wins: with F1 and F3 taken it is F2, not F4. Keys 13 and 0 lie outside
  // F1 to F12 and block nothing, so F1 is still free.
  const Case cases[] = {
      {"nothing", {}, 1},
      {"F1 and F3", {1, 3}, 2},
      {"F1…F11", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 12},
      {"all twelve", {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 1},
      {"a stored key out of range uses nothing", {13, 0}, 1},
  };
  for (const Case& c : cases) {
    std::vector<FunctionKeyMapping> list;
    for (int key : c.keys) list.push_back(functionKeyRowOf(key, 8));
    AppException e = functionKeyOverridesOf(list);
    FunctionKeyOverrideList::add(e);
    ASSERT_EQ(e.functionKeyMappings->size(), list.size() + 1) << c.name;
    const FunctionKeyMapping& added = e.functionKeyMappings->back();
    EXPECT_EQ(added.functionKey, c.expected) << c.name;
    EXPECT_EQ(added.modifiers, EventModifiers()) << c.name;
    EXPECT_EQ(added.action, ButtonAction::systemAction(SystemAction::missionControl)) << c.name;
    EXPECT_TRUE(added.isEnabled) << c.name;
  }
  // Here the list is unset, so add() has to create it before appending.
  AppException unset;
  FunctionKeyOverrideList::add(unset);
  ASSERT_TRUE(unset.functionKeyMappings);
  EXPECT_EQ(unset.functionKeyMappings->size(), 1u);
}

TEST(FunctionKeyOverrideListTest, EditsFindTheMappingByIdAndLeaveOthersAlone) {
  const FunctionKeyMapping f1 = functionKeyRowOf(1), f2 = functionKeyRowOf(2, 4);
  AppException e = functionKeyOverridesOf({f1, f2});

  // Toggling flips one bit and keeps the rest: 0 becomes 8, then 8 + 1 = 9, and toggling 8 again
  // leaves 1. The second mapping keeps its 4 throughout.
  EXPECT_TRUE(FunctionKeyOverrideList::toggleModifier(e, f1.id, EventModifiers(8)));
  EXPECT_EQ((*e.functionKeyMappings)[0].modifiers.rawValue(), 8u);
  EXPECT_TRUE(FunctionKeyOverrideList::toggleModifier(e, f1.id, EventModifiers(1)));
  EXPECT_EQ((*e.functionKeyMappings)[0].modifiers.rawValue(), 9u);
  EXPECT_TRUE(FunctionKeyOverrideList::toggleModifier(e, f1.id, EventModifiers(8)));
  EXPECT_EQ((*e.functionKeyMappings)[0].modifiers.rawValue(), 1u);
  EXPECT_EQ((*e.functionKeyMappings)[1].modifiers.rawValue(), 4u);

  const ButtonAction hide = ButtonAction::systemAction(SystemAction::swipeBack);
  EXPECT_TRUE(FunctionKeyOverrideList::updateAction(e, f2.id, hide));
  EXPECT_EQ((*e.functionKeyMappings)[1].action, hide);
  EXPECT_EQ((*e.functionKeyMappings)[0].action, f1.action);

  // For an unknown id the two edits return false and remove() does nothing, so the exception must
  // still equal this copy.
  const AppException before = e;
  const QUuid gone = QUuid::createUuid();
  EXPECT_FALSE(FunctionKeyOverrideList::updateAction(e, gone, hide));
  EXPECT_FALSE(FunctionKeyOverrideList::toggleModifier(e, gone, EventModifiers(2)));
  FunctionKeyOverrideList::remove(e, gone);
  EXPECT_EQ(e, before);

  FunctionKeyOverrideList::remove(e, f1.id);
  ASSERT_EQ(e.functionKeyMappings->size(), 1u);
  FunctionKeyOverrideList::remove(e, f2.id);
  EXPECT_FALSE(e.functionKeyMappings) << "deleting the last mapping goes back to the global list";
}

TEST(FunctionKeyOverrideListTest, CopyGlobalKeepsEveryFieldAndAnEmptyGlobalListStillOverrides) {
  AppException e = functionKeyOverridesOf({});
  // Unsets the list, so the copy starts from an app that follows the global one.
  e.functionKeyMappings.reset();
  FunctionKeyOverrideList::copyGlobal(e, FunctionKeyMapping::defaults());
  EXPECT_EQ(e.functionKeyMappings, FunctionKeyMapping::defaults());
  // Replaces the defaults copied before; nothing is merged. The result is an empty list that is
  // present, so the app has no mappings of its own rather than following the global ones.
  FunctionKeyOverrideList::copyGlobal(e, {});
  ASSERT_TRUE(e.functionKeyMappings);
  EXPECT_TRUE(e.functionKeyMappings->empty());
  FunctionKeyOverrideList::resetList(e);
  EXPECT_FALSE(e.functionKeyMappings);
}

TEST(FunctionKeyOverrideListTest, SwitchOverrideStoresTheOppositeOfGlobalAndTheStatusSaysWhich) {
  struct Case {
    std::optional<bool> own;
    bool global;
    const char* status;
  };
  // In the two custom rows the app's value is the opposite of the global one, so a status taken
  // from the wrong one would fail.
  const Case cases[] = {
      {std::nullopt, true, "Inheriting Global (ON)"},
      {std::nullopt, false, "Inheriting Global (OFF)"},
      {true, false, "Custom: Enabled in Editor"},
      {false, true, "Custom: Disabled in Editor"},
  };
  for (const Case& c : cases) {
    AppException e = functionKeyOverridesOf({});
    e.functionKeysEnabled = c.own;
    EXPECT_EQ(FunctionKeyOverrideList::switchStatus(e, c.global), QString::fromUtf8(c.status));
  }
  for (const bool global : {true, false}) {
    AppException e;
    FunctionKeyOverrideList::overrideSwitch(e, global);
    // Compares with a held value, so an unset switch fails for either global setting.
    EXPECT_EQ(e.functionKeysEnabled, !global);
  }
}

}  // namespace
}  // namespace corvane
