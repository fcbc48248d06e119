/*
 * Checks the model behind the keyboard pane, mostly by calling it and reading the settings store
 * afterwards. With no application selected its edits go to the global list; with one selected they
 * go to that application's exception, which is created by the first write. An exception without a
 * list of its own inherits the global one, and the first edit copies that list with its ids.
 * Bindings to function keys find their mapping by id, those to substitutions by position, and both
 * drop a write whose target is gone. Warnings leave on the simulated clock.
 */
#include "ui/panes/keyboard/KeyboardPaneModel.h"

#include "ui/SettingsFixture.h"
#include "ui/panes/PaneWarning.h"
#include "ui/panes/keyboard/KeyCapView.h"

namespace corvane {
namespace {

// Each call makes a new id, so a test that wants to address a mapping later must keep the one it
// made. Modifiers are given as raw bits: 8 is command and 4 is option, so 12 is both.
FunctionKeyMapping fk(int key, uint64_t modifiers, SystemAction action = SystemAction::missionControl,
                      bool enabled = true) {
  FunctionKeyMapping m;
  m.id = QUuid::createUuid();
  m.functionKey = key;
  m.modifiers = EventModifiers(modifiers);
  m.action = ButtonAction::systemAction(action);
  m.isEnabled = enabled;
  return m;
}

// The model is a member and exists before the test body runs, so whatever a test writes to the
// store reaches a model that is already there.
class KeyboardPaneModelTest : public test::SettingsFixture {
 protected:
  KeyboardPaneModel model{store, platform.mainScheduler(), &apps};
  // Puts an application on the simulated desktop, from which the model can learn the name that
  // belongs to an id.
  void launch(const QString& id, const QString& name) {
    platform.simWorkspace().launch(RunningApplication{700, id, name, {}, {}, {}});
  }
  // Returns a copy of the first exception. at() throws when there is none, so a missing exception
  // fails the test instead of reading past the list.
  AppException appException() const { return store.exceptions().at(0); }
};

// A missing list and an empty one differ: the first inherits and shows the two global mappings,
// the second is the application's own and shows none. The switch is separate, so an exception that
// only turns it off still inherits the list but can be reset.
TEST_F(KeyboardPaneModelTest, InheritanceTable) {
  store.functionKeyMappings.set({fk(1, 0), fk(2, 0)});
  AppException e;
  e.id = QUuid::createUuid();
  e.bundleIdentifier = "app";
  e.appName = "App";
  struct Case {
    bool hasException;
    std::optional<std::vector<FunctionKeyMapping>> own;
    std::optional<bool> enabled;
    size_t shown;
    bool inheriting;
    bool switchOn;
    bool canReset;
  } cases[] = {
      {false, std::nullopt, std::nullopt, 2, true, true, false},
      {true, std::nullopt, std::nullopt, 2, true, true, false},
      {true, std::nullopt, false, 2, true, false, true},
      {true, std::vector<FunctionKeyMapping>{}, std::nullopt, 0, false, true, true},
      {true, std::vector<FunctionKeyMapping>{fk(5, 0)}, true, 1, false, true, true},
  };
  // Selected once for all cases, so the model has to follow the store as exceptions come and go.
  model.setSelectedAppID("app");
  for (const Case& c : cases) {
    e.functionKeyMappings = c.own;
    e.functionKeysEnabled = c.enabled;
    store.exceptions.set(c.hasException ? std::vector<AppException>{e} : std::vector<AppException>{});
    EXPECT_EQ(model.currentMappings().size(), c.shown);
    EXPECT_EQ(model.isInheritingGlobal(), c.inheriting);
    EXPECT_EQ(model.isCurrentFunctionKeysEnabled(), c.switchOn);
    EXPECT_EQ(model.canResetToGlobal(), c.canReset);
  }
  // The global scope has nothing above it to inherit from.
  model.setSelectedAppID(std::nullopt);
  EXPECT_FALSE(model.isInheritingGlobal());
  EXPECT_EQ(model.selectedAppName(), "Global");
}

// Selecting an application writes nothing; the first change creates its exception. Only the switch
// is stored there, so the list keeps following the global one and the global switch stays on.
TEST_F(KeyboardPaneModelTest, SwitchInApplicationScopeCreatesAnExceptionThatStillInherits) {
  launch("org.example.Game", "Game");
  model.setSelectedAppID("org.example.Game");
  EXPECT_TRUE(store.exceptions().empty());
  model.setFunctionKeysEnabled(false);
  ASSERT_EQ(store.exceptions().size(), 1u);
  EXPECT_EQ(appException().appName, "Game");
  EXPECT_EQ(appException().functionKeysEnabled, false);
  EXPECT_FALSE(appException().functionKeyMappings);
  EXPECT_TRUE(store.functionKeysEnabled());
}

// The first write through a binding gives the application a full copy of the list, with only the
// edited mapping changed.
TEST_F(KeyboardPaneModelTest, CopyOnWriteKeepsGlobalIdsAndLeavesTheGlobalList) {
  const auto global = std::vector<FunctionKeyMapping>{fk(1, 0), fk(2, 0)};
  store.functionKeyMappings.set(global);
  model.setSelectedAppID("app");
  auto binding = model.binding(global[1].id);
  FunctionKeyMapping changed = binding.get();
  changed.action = ButtonAction::doNothing();
  binding.set(changed);
  ASSERT_TRUE(appException().functionKeyMappings);
  const auto own = *appException().functionKeyMappings;
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(own[0], global[0]);
  // Ids survive the copy, so a binding or row made from the global list still finds its mapping.
  EXPECT_EQ(own[1].id, global[1].id);
  EXPECT_EQ(own[1].action, ButtonAction::doNothing());
  EXPECT_EQ(store.functionKeyMappings(), global);

  // A second edit goes into the copy that now exists, found by an id taken from the global list.
  model.toggleModifier(EventModifiers::command, global[0].id);
  EXPECT_EQ(appException().functionKeyMappings->at(0).modifiers, EventModifiers::command);
  EXPECT_EQ(store.functionKeyMappings(), global);
}

// A binding can outlive its mapping, for instance in a row that is about to vanish. Its late write
// must not bring the deleted mapping back.
TEST_F(KeyboardPaneModelTest, StaleBindingWritesAreDroppedInBothScopes) {
  const auto global = std::vector<FunctionKeyMapping>{fk(1, 0), fk(2, 0)};
  store.functionKeyMappings.set(global);
  auto globalBinding = model.binding(global[0].id);
  model.deleteMapping(global[0].id);
  globalBinding.set(global[0]);
  EXPECT_EQ(store.functionKeyMappings().size(), 1u);

  model.setSelectedAppID("app");
  // Gives the application its own copy, so the delete below acts on that copy.
  model.customizeForSelectedApp();
  auto appBinding = model.binding(global[1].id);
  model.deleteMapping(global[1].id);
  FunctionKeyMapping edited = global[1];
  edited.isEnabled = false;
  appBinding.set(edited);
  EXPECT_TRUE(appException().functionKeyMappings->empty());
  EXPECT_FALSE(appBinding.get().id.isNull());  // a placeholder
}

// Taking command off the second mapping would leave plain F1, which the first one holds. That one
// is disabled but still blocks, and the list stays as it was.
TEST_F(KeyboardPaneModelTest, ToggleRefusesCollisionsDisabledOnesIncluded) {
  const auto list = std::vector<FunctionKeyMapping>{fk(1, 0, SystemAction::missionControl, false),
                                                    fk(1, 8, SystemAction::launchpad)};
  store.functionKeyMappings.set(list);
  model.toggleModifier(EventModifiers::command, list[1].id);
  EXPECT_EQ(model.warning().text(), "F1 with those modifiers is already mapped to \"Overview\".");
  EXPECT_EQ(store.functionKeyMappings(), list);
  platform.advance(3.6);
  EXPECT_FALSE(model.warning().text());
  // Command is still set because the first toggle was refused, so adding option gives 8 + 4 = 12.
  model.toggleModifier(EventModifiers::option, list[1].id);
  EXPECT_EQ(store.functionKeyMappings()[1].modifiers, EventModifiers(12));
}

// The search first looks for a key without modifiers, from F1 up. When all twelve are taken it
// goes back to F1 and tries its modifiers in turn: with command used, the next is option on F1 and
// not command on F2. A given key limits the search to that key.
TEST_F(KeyboardPaneModelTest, AddSearch) {
  struct Case {
    std::vector<FunctionKeyMapping> list;
    std::optional<int> key;
    // Key and modifiers of the new mapping; no value means the add is refused with the warning
    // that follows.
    std::optional<std::pair<int, uint64_t>> added;
    const char* warning;
  };
  std::vector<FunctionKeyMapping> allPlain;
  for (int k = 1; k <= 12; ++k) allPlain.push_back(fk(k, 0));
  std::vector<FunctionKeyMapping> allPlainAndF1Cmd = allPlain;
  allPlainAndF1Cmd.push_back(fk(1, 8));
  std::vector<FunctionKeyMapping> f5Full;
  for (uint64_t m : {0, 8, 4, 2, 1, 9, 12}) f5Full.push_back(fk(5, m));
  std::vector<FunctionKeyMapping> everything;
  // Twelve keys with seven combinations each, 84 mappings, leave nothing to find.
  for (int k = 1; k <= 12; ++k)
    for (uint64_t m : {0, 8, 4, 2, 1, 9, 12}) everything.push_back(fk(k, m));
  const Case cases[] = {
      {{}, std::nullopt, std::pair{1, 0ull}, nullptr},
      {{fk(1, 0), fk(2, 0), fk(4, 0)}, std::nullopt, std::pair{3, 0ull}, nullptr},
      {{fk(1, 8)}, std::nullopt, std::pair{1, 0ull}, nullptr},
      {allPlainAndF1Cmd, std::nullopt, std::pair{1, 4ull}, nullptr},
      {f5Full, 5, std::nullopt, "All shortcut combinations for F5 are already mapped."},
      {everything, std::nullopt, std::nullopt, "All 12 function keys and their shortcuts are already mapped."},
  };
  for (const Case& c : cases) {
    store.functionKeyMappings.set(c.list);
    model.addMapping(c.key);
    const auto after = store.functionKeyMappings();
    if (c.added) {
      ASSERT_EQ(after.size(), c.list.size() + 1);
      EXPECT_EQ(after.back().functionKey, c.added->first);
      EXPECT_EQ(after.back().modifiers.rawValue(), c.added->second);
      EXPECT_EQ(after.back().action, ButtonAction::systemAction(SystemAction::missionControl));
      EXPECT_FALSE(model.warning().text());
    } else {
      EXPECT_EQ(after.size(), c.list.size());
      EXPECT_EQ(model.warning().text(), QString::fromUtf8(c.warning));
    }
  }
  // With a filter set, adding without a key takes the filter's key.
  store.functionKeyMappings.set({});
  model.setSelectedFKey(7);
  model.addMapping();
  EXPECT_EQ(store.functionKeyMappings().at(0).functionKey, 7);
  // The filter stays on after the add, so the new mapping is in the list being shown.
  EXPECT_EQ(model.selectedFKey(), 7);
}

// A preset replaces the whole list of the current scope and drops the key filter. Clearing leaves
// an application with an empty list of its own, so it still does not inherit; only the reset
// removes both list and switch.
TEST_F(KeyboardPaneModelTest, PresetClearAndResetPerScope) {
  store.functionKeyMappings.set({fk(1, 0)});
  model.setSelectedFKey(4);
  model.applyPreset(FunctionKeyMapping::mediaPreset());
  EXPECT_EQ(store.functionKeyMappings(), FunctionKeyMapping::mediaPreset());
  EXPECT_FALSE(model.selectedFKey());

  model.setSelectedAppID("app");
  model.applyPreset(FunctionKeyMapping::windowManagementPreset());
  EXPECT_EQ(*appException().functionKeyMappings, FunctionKeyMapping::windowManagementPreset());
  EXPECT_EQ(store.functionKeyMappings(), FunctionKeyMapping::mediaPreset());
  model.clearAllMappings();
  ASSERT_TRUE(appException().functionKeyMappings);
  EXPECT_TRUE(appException().functionKeyMappings->empty());
  EXPECT_FALSE(model.isInheritingGlobal());
  // Sets the switch as well, so the reset has two things to undo.
  model.setFunctionKeysEnabled(false);
  model.resetAppToGlobal();
  EXPECT_FALSE(appException().functionKeyMappings);
  EXPECT_FALSE(appException().functionKeysEnabled);
  EXPECT_TRUE(model.isInheritingGlobal());
}

// Choosing the same key twice removes the filter, and choosing another replaces it. F4 has only a
// disabled mapping, so it gets no active mark although it is in the list.
TEST_F(KeyboardPaneModelTest, FilterAndActiveDots) {
  store.functionKeyMappings.set({fk(3, 0), fk(4, 0, SystemAction::missionControl, false), fk(3, 8)});
  model.toggleFilter(3);
  EXPECT_EQ(model.filteredMappings().size(), 2u);
  model.toggleFilter(3);
  EXPECT_FALSE(model.selectedFKey());
  model.toggleFilter(4);
  model.toggleFilter(6);
  EXPECT_EQ(model.selectedFKey(), 6);
  EXPECT_TRUE(model.filteredMappings().empty());
  const auto list = model.currentMappings();
  EXPECT_TRUE(KeyboardPaneModel::hasActiveMapping(list, 3));
  EXPECT_FALSE(KeyboardPaneModel::hasActiveMapping(list, 4));
}

// Starts from the one substitution the store already holds and adds two with different ids.
// Positions outside the list are ignored for writing and for deleting.
TEST_F(KeyboardPaneModelTest, SubstitutionsByPosition) {
  EXPECT_EQ(store.keySubstitutions().size(), 1u);
  model.addSubstitution();
  model.addSubstitution();
  auto list = store.keySubstitutions();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_NE(list[1].id, list[2].id);
  KeySubstitution second = model.substitutionBinding(1).get();
  second.targetKey = "Tab";
  model.substitutionBinding(1).set(second);
  model.substitutionBinding(9).set(second);  // past the end: dropped
  list = store.keySubstitutions();
  EXPECT_EQ(list[1].targetKey, "Tab");
  EXPECT_EQ(list[1].sourceKey, "Caps Lock");
  model.deleteSubstitution(1);
  model.deleteSubstitution(5);
  const auto after = store.keySubstitutions();
  ASSERT_EQ(after.size(), 2u);
  // The first and third remain, which shows that the delete at 1 took the middle one and the one
  // at 5 did nothing.
  EXPECT_EQ(after[0].id, list[0].id);
  EXPECT_EQ(after[1].id, list[2].id);

  const QStringList names = KeyboardPaneModel::keyNames();
  EXPECT_EQ(names.size(), 104);
  // The names are in plain text order, so F10 follows F1 and Fn comes after F9.
  EXPECT_EQ(names.indexOf("F10"), names.indexOf("F1") + 1);
  EXPECT_EQ(names.indexOf("Fn"), names.indexOf("F9") + 1);
}

// Needs no fixture, as sizes, colours and geometry come from static functions of their flags. The
// first flag is selected and the last is dark.
TEST(KeyCapView, SizesAndColourTables) {
  EXPECT_EQ(KeyCapView::metrics(KeyCapView::KeyCapSize::small).width, 36);
  EXPECT_EQ(KeyCapView::metrics(KeyCapView::KeyCapSize::regular).height, 36);
  EXPECT_EQ(KeyCapView::metrics(KeyCapView::KeyCapSize::large).legendFontSize, 14);
  // Goes through float as the colours in the view do, so exact comparison works.
  auto grey = [](qreal g) { return QColor::fromRgbF(float(g), float(g), float(g)); };
  // Pressed and hovered: pressed colours, hovered border and shadow geometry.
  const auto both = KeyCapView::colors(false, true, true, false);
  EXPECT_EQ(both.base, grey(0.82));
  EXPECT_EQ(both.surfaceTop, grey(0.88));
  // QColor stores channels as integers, so 0.22 does not come back exactly. Both sides pass
  // through QColor to be rounded alike; the shadow checks further down use a tolerance instead.
  EXPECT_EQ(both.borderTop.alphaF(), QColor::fromRgbF(0, 0, 0, 0.22f).alphaF());
  const auto g = KeyCapView::geometry(false, true, true, false);
  EXPECT_DOUBLE_EQ(g.scale, 0.96);
  EXPECT_DOUBLE_EQ(g.surfaceOffset, 1.4);
  EXPECT_DOUBLE_EQ(g.shadowRadius, 4);
  EXPECT_DOUBLE_EQ(g.shadowOffset, 2.5);
  // Selected keeps its colours pressed; its dark shadow follows the state.
  const auto selectedLight = KeyCapView::colors(true, true, false, false);
  EXPECT_EQ(selectedLight.legend, SmoothTheme::accent());
  EXPECT_EQ(selectedLight.surfaceBottom, QColor::fromRgbF(0.88f, 0.94f, 1.0f));
  EXPECT_NEAR(selectedLight.shadow.alphaF(), 0.28, 0.01);
  EXPECT_NEAR(KeyCapView::colors(true, true, false, true).shadow.alphaF(), 0.08, 0.01);
  EXPECT_DOUBLE_EQ(KeyCapView::geometry(true, false, false, true).borderWidth, 1.25);
  EXPECT_DOUBLE_EQ(KeyCapView::geometry(false, false, true, true).borderWidth, 0.8);
  EXPECT_EQ(KeyCapView::colors(false, false, false, true).legend, QColor(Qt::white));
  // With an empty modifier text the cap must not show a modifier line.
  KeyCapView empty("F5", QString(), false, false, KeyCapView::KeyCapSize::small);
  EXPECT_FALSE(empty.showsModifiers());
}

}  // namespace
}  // namespace corvane
