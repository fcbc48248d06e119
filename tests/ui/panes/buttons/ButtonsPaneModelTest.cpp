/*
 * Drives the buttons pane's model without its view and checks what ends up in the settings store.
 * With no application selected, edits go to the global list of mappings; with one selected, they
 * go to the dictionary in that application's exception, keyed by event. Most tests fill the store,
 * select a scope, call the model and read the store back. Warnings and learn mode also depend on
 * the simulated scheduler, so time or queued work has to be moved on by hand before their results
 * show.
 */
#include "ui/panes/buttons/ButtonsPaneModel.h"

#include "engine/EventTapManager.h"
#include "ui/SettingsFixture.h"
#include "ui/panes/PaneWarning.h"
#include "ui/panes/buttons/ButtonMappingEdits.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

namespace corvane {
namespace {

// Gives each mapping a fresh random id, so two mappings of the same event can still be told apart.
ButtonMapping mapping(int button, ButtonTrigger trigger, uint64_t modifiers = 0,
                      ButtonAction action = ButtonAction::doNothing(), bool enabled = true) {
  ButtonMapping m;
  m.id = QUuid::createUuid();
  m.event = ButtonEvent{button, trigger, EventModifiers(modifiers)};
  m.action = std::move(action);
  m.isEnabled = enabled;
  return m;
}

// Leaves the optional overrides unset; a test adds the ones it needs.
AppException exception(const QString& bundle, const QString& name) {
  AppException e;
  e.id = QUuid::createUuid();
  e.bundleIdentifier = bundle;
  e.appName = name;
  return e;
}

class ButtonsPaneModelTest : public test::SettingsFixture {
 protected:
  ButtonsPaneModel model{store, platform.mainScheduler(), &apps};
  void launch(const QString& id, const QString& name) {
    platform.simWorkspace().launch(RunningApplication{nextPid++, id, name, {}, {}, {}});
  }
  // Counts up so that applications launched in one test get different process ids.
  int nextPid = 500;
};

TEST_F(ButtonsPaneModelTest, StableUUIDVectors) {
  // Dictionary entries have no id of their own, so one is computed from the key. Fixed results are
  // pinned because the id has to be the same on every read, or a row could not be recognised
  // again.
  EXPECT_EQ(ButtonsPaneModel::stableUUID("3-click-0").toString(QUuid::WithoutBraces),
            "00000000-0000-0000-0000-34d9b03ca66c");
  EXPECT_EQ(ButtonsPaneModel::stableUUID("").toString(QUuid::WithoutBraces),
            "00000000-0000-0000-0000-000000001505");
  EXPECT_EQ(ButtonsPaneModel::stableUUID("button3_click"), ButtonsPaneModel::stableUUID("button3_click"));
  EXPECT_NE(ButtonsPaneModel::stableUUID("button3_click"), ButtonsPaneModel::stableUUID("3-click-0"));
}

TEST_F(ButtonsPaneModelTest, ScopeRuleTestsEachExceptionOnAllThreeBeforeTheNext) {
  AppException byName = exception("org.other", "EDITOR");
  AppException byBundle = exception("editor", "Something");
  AppException byId = exception("x", "y");
  store.exceptions.set({byName, byBundle, byId});
  // The first exception already matches "editor" through its name "EDITOR", whatever the letter
  // case, so the second one's exact bundle match is not reached. An exception's id is matched in
  // upper case, and the same id in lower case finds nothing.
  struct Case {
    QString selected;
    QUuid expected;
  } cases[] = {{"editor", byName.id},  // earlier name match wins over a later bundle match
               {"org.other", byName.id},
               {byId.id.toString(QUuid::WithoutBraces).toUpper(), byId.id},
               {byId.id.toString(QUuid::WithoutBraces).toLower(), QUuid()}};
  for (const Case& c : cases) {
    model.setSelectedAppID(c.selected);
    const auto found = model.selectedAppException();
    // A null id stands for "no exception found".
    EXPECT_EQ(found ? found->id : QUuid(), c.expected) << c.selected.toStdString();
  }
  model.setSelectedAppID(std::nullopt);
  EXPECT_FALSE(model.selectedAppException());
  EXPECT_EQ(model.selectedAppName(), "Global");
}

TEST_F(ButtonsPaneModelTest, ScopeNamePrefersTheRunningAppThenTheExceptionThenTheId) {
  AppException e = exception("org.example.Quit", "Quit App");
  store.exceptions.set({e});
  launch("org.example.Run", "Runner");
  model.setSelectedAppID("org.example.Run");
  EXPECT_EQ(model.selectedAppName(), "Runner");
  model.setSelectedAppID("org.example.Quit");
  EXPECT_EQ(model.selectedAppName(), "Quit App");
  // `selectedAppException` would accept this text through the exception's name, but the displayed
  // name falls back to the selection exactly as given.
  model.setSelectedAppID("quit app");  // the name test is not used for the name
  EXPECT_EQ(model.selectedAppName(), "quit app");
}

TEST_F(ButtonsPaneModelTest, ListBuildingPerScope) {
  store.buttonMappings.set({mapping(0, ButtonTrigger::click), mapping(4, ButtonTrigger::click),
                            mapping(1, ButtonTrigger::hold), mapping(3, ButtonTrigger::click)});
  std::vector<int64_t> buttons;
  for (const auto& m : model.currentMappings()) buttons.push_back(m.event.buttonNumber);
  EXPECT_EQ(buttons, (std::vector<int64_t>{4, 3}));  // stored order, primaries left out

  // The map orders its keys as text, which would put "4-click-0" before "button3_click". The rows
  // come out by button number instead: 0, 3, 4. The unreadable key gives no row, and button 0 is
  // kept here although the global list leaves it out.
  AppException e = exception("app", "App");
  e.buttonMappings = std::map<QString, ButtonAction>{{"4-click-0", ButtonAction::doNothing()},
                                                     {"0-click-0", ButtonAction::passThrough()},
                                                     {"button3_click", ButtonAction::doNothing()},
                                                     {"garbage", ButtonAction::doNothing()}};
  store.exceptions.set({e});
  model.setSelectedAppID("app");
  const auto rows = model.currentRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].mapping.event.buttonNumber, 0);
  // The row remembers the key as it was stored, not the "3-click-0" form, so that an edit can find
  // the entry to replace.
  EXPECT_EQ(rows[1].storedKey, "button3_click");
  EXPECT_EQ(rows[1].mapping.id, ButtonsPaneModel::stableUUID("button3_click"));
  EXPECT_EQ(rows[2].mapping.event.buttonNumber, 4);
  // The dictionary holds just an action for each key, so both flags get fixed values.
  for (const auto& row : rows) {
    EXPECT_TRUE(row.mapping.isEnabled);
    EXPECT_FALSE(row.mapping.clickThrough);
  }
  EXPECT_EQ(model.currentRows()[1].mapping.id, rows[1].mapping.id);  // same id on every read
}

TEST_F(ButtonsPaneModelTest, AddSearchWalksButtonsModifiersAndTriggersWithDefaults) {
  store.buttonMappings.set({});
  struct Step {
    int button;
    ButtonTrigger trigger;
    uint64_t modifiers;
    // The default action expected for the event that the search picks.
    SystemAction action;
  } expected[] = {
      {3, ButtonTrigger::click, 0, SystemAction::swipeBack},
      {3, ButtonTrigger::doubleClick, 0, SystemAction::swipeBack},
      {3, ButtonTrigger::hold, 0, SystemAction::swipeBack},
      {3, ButtonTrigger::dragLeft, 0, SystemAction::threeFingerSwipeLeft},
      {3, ButtonTrigger::dragRight, 0, SystemAction::threeFingerSwipeRight},
      {3, ButtonTrigger::dragUp, 0, SystemAction::missionControl},
      {3, ButtonTrigger::dragDown, 0, SystemAction::appExpose},
      {3, ButtonTrigger::scrollUp, 0, SystemAction::volumeUp},
      {3, ButtonTrigger::scrollDown, 0, SystemAction::volumeDown},
      {3, ButtonTrigger::click, 8, SystemAction::swipeBack},
  };
  // Each call sees the mappings stored by the calls before it and takes the next free event. Nine
  // triggers of button 3 are used up first, so the tenth call moves on to modifier value 8 and
  // starts again at click.
  for (size_t i = 0; i < std::size(expected); ++i) model.addNewMapping();
  const auto list = store.buttonMappings();
  ASSERT_EQ(list.size(), std::size(expected));
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].event, (ButtonEvent{expected[i].button, expected[i].trigger, EventModifiers(expected[i].modifiers)}))
        << i;
    EXPECT_EQ(list[i].action, ButtonAction::systemAction(expected[i].action)) << i;
    EXPECT_TRUE(list[i].isEnabled);
  }
}

// For click, double click and hold the button decides: 2, 3 and 4 have their own action, while 5
// and 9 share one. For the drag and scroll cases the direction decides, so dragging up with button
// 7 gives Mission Control and not the smart zoom that a click on a high button gets.
TEST_F(ButtonsPaneModelTest, DefaultActionsByTriggerAndButton) {
  struct Case {
    ButtonTrigger trigger;
    int button;
    SystemAction action;
  } cases[] = {{ButtonTrigger::click, 2, SystemAction::missionControl},
               {ButtonTrigger::hold, 3, SystemAction::swipeBack},
               {ButtonTrigger::doubleClick, 4, SystemAction::swipeForward},
               {ButtonTrigger::click, 5, SystemAction::smartZoom},
               {ButtonTrigger::click, 9, SystemAction::smartZoom},
               {ButtonTrigger::dragUp, 7, SystemAction::missionControl},
               {ButtonTrigger::scrollDown, 2, SystemAction::volumeDown}};
  for (const Case& c : cases)
    EXPECT_EQ(ButtonsPaneModel::defaultAction(c.trigger, c.button), ButtonAction::systemAction(c.action));
}

TEST_F(ButtonsPaneModelTest, ExhaustionWarnsAndClearsAfterItsOwnLifetime) {
  // All 648 combinations of the nine buttons taken (disabled ones count).
  std::vector<ButtonMapping> all;
  // Feeding each result back in walks the whole search. With the nine triggers seen above, 648 /
  // (9 x 9) leaves eight modifier values per button and trigger. The assertion inside the loop
  // fails if the search ends early, and the check after it fails if the search goes on longer.
  for (int i = 0; i < 648; ++i) {
    const auto found = ButtonsPaneModel::firstFreeMapping(all, std::nullopt);
    ASSERT_TRUE(found);
    ButtonMapping m = *found;
    m.isEnabled = i % 2 == 0;
    all.push_back(m);
  }
  EXPECT_FALSE(ButtonsPaneModel::firstFreeMapping(all, std::nullopt));
  EXPECT_FALSE(ButtonsPaneModel::firstFreeMapping(all, 1));  // adjusted to the middle button
  // Button 11 lies outside the nine that were filled, so asking for it by number still finds a
  // free event.
  EXPECT_TRUE(ButtonsPaneModel::firstFreeMapping(all, 11));
  store.buttonMappings.set(all);

  // Taking this call as time 0, the second warning is set at 2. At 4 the first warning's time is
  // up, yet the newer text must stay. At 5.6, which is 3.6 after it was set, the second one is
  // gone.
  model.addNewMapping();
  EXPECT_EQ(model.warning().text(), "All standard button shortcut combinations are already mapped.");
  platform.advance(2);
  model.addNewMapping(0);
  EXPECT_EQ(model.warning().text(), "All standard shortcut combinations for Middle are already mapped.");
  platform.advance(2);  // the first timer leaves the newer text
  EXPECT_TRUE(model.warning().text());
  platform.advance(1.6);
  EXPECT_FALSE(model.warning().text());
  // Neither refused call changed the stored list.
  EXPECT_EQ(store.buttonMappings().size(), 648u);
}

TEST_F(ButtonsPaneModelTest, AddInApplicationScopeCreatesTheExceptionOnce) {
  launch("org.example.Editor", "Editor");
  model.setSelectedAppID("org.example.Editor");
  EXPECT_TRUE(store.exceptions().empty());  // selection writes nothing
  // The first call creates the exception, taking its name from the running application; the second
  // must find it again and not add another.
  model.addNewMapping();
  model.addNewMapping();
  const auto list = store.exceptions();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].appName, "Editor");
  EXPECT_EQ(list[0].bundleIdentifier, "org.example.Editor");
  ASSERT_TRUE(list[0].buttonMappings);
  EXPECT_EQ(list[0].buttonMappings->size(), 2u);
  EXPECT_TRUE(list[0].buttonMappings->contains("3-click-0"));
  // Adding a button mapping leaves the function key override unset.
  EXPECT_FALSE(list[0].functionKeyMappings);
  EXPECT_EQ(model.currentMappings().size(), 2u);
}

TEST_F(ButtonsPaneModelTest, GlobalBindingEditsByIdAndDropsStaleWrites) {
  ButtonMapping a = mapping(3, ButtonTrigger::click), b = mapping(4, ButtonTrigger::click);
  store.buttonMappings.set({a, b});
  // The binding is made for the second mapping, `b`, and writes find their target by id. This
  // matters once the list shifts or the mapping is deleted.
  auto binding = model.binding(1);
  ButtonMapping changed = binding.get();
  changed.action = ButtonAction::passThrough();
  binding.set(changed);
  EXPECT_EQ(store.buttonMappings()[1].action, ButtonAction::passThrough());

  model.deleteMapping(1);
  ASSERT_EQ(store.buttonMappings().size(), 1u);
  EXPECT_EQ(binding.get().id, b.id);  // the mapping as it was when the binding was made
  changed.clickThrough = true;
  binding.set(changed);
  EXPECT_EQ(store.buttonMappings().size(), 1u);  // the deleted mapping does not come back

  // An index past the end still gives a mapping that can be read, but writing through it adds
  // nothing to the list.
  auto past = model.binding(7);
  EXPECT_EQ(past.get().event.buttonNumber, 3);
  past.set(changed);
  EXPECT_EQ(store.buttonMappings().size(), 1u);
}

TEST_F(ButtonsPaneModelTest, ApplicationBindingMovesTheEntryAndDropsStaleWrites) {
  AppException e = exception("app", "App");
  e.buttonMappings = std::map<QString, ButtonAction>{{"button3_click", ButtonAction::doNothing()}};
  store.exceptions.set({e});
  model.setSelectedAppID("app");
  auto binding = model.binding(0);
  ButtonMapping value = binding.get();

  int writes = 0;
  // Installed after the setup, so the count starts with the writes made through the binding.
  defaults.setWriteObserver([&](const QString&) { ++writes; });
  value.isEnabled = false;
  value.clickThrough = true;
  // The event and action are unchanged, so nothing is written at all, not even to respell
  // "button3_click" as "3-click-0".
  binding.set(value);  // flags are not stored in an application's dictionary
  EXPECT_EQ(writes, 0);
  EXPECT_TRUE(model.currentMappings()[0].isEnabled);

  value.event.trigger = ButtonTrigger::hold;
  // A changed event changes the key: the old entry is removed and its action is stored under
  // "3-hold-0". From here on this binding refers to a key that no longer exists.
  binding.set(value);
  EXPECT_EQ(store.exceptions()[0].buttonMappings,
            (std::map<QString, ButtonAction>{{"3-hold-0", ButtonAction::doNothing()}}));

  // The old entry is gone: a second write through the old row writes nothing.
  value.action = ButtonAction::passThrough();
  binding.set(value);
  EXPECT_EQ(store.exceptions()[0].buttonMappings->at("3-hold-0"), ButtonAction::doNothing());

  // Nor after the exception itself is gone.
  auto fresh = model.binding(0);
  store.exceptions.set({});
  // The application is still selected, but a write through a binding must not recreate its
  // exception the way `addNewMapping` would.
  fresh.set(value);
  EXPECT_TRUE(store.exceptions().empty());
}

TEST_F(ButtonsPaneModelTest, DeletesAndResetPerScope) {
  AppException e = exception("app", "App");
  e.scrollSpeed = 2;
  e.buttonMappings = std::map<QString, ButtonAction>{{"3-click-0", ButtonAction::doNothing()},
                                                     {"4-click-0", ButtonAction::doNothing()}};
  store.exceptions.set({e});
  model.setSelectedAppID("app");
  model.setConflictWarning("old");
  // A delete also clears the warning on display, whatever it was about.
  model.deleteMapping(0);
  EXPECT_FALSE(model.warning().text());
  EXPECT_EQ(store.exceptions()[0].buttonMappings->size(), 1u);
  model.deleteMapping(5);  // past the end: nothing
  model.deleteMapping(0);
  // An empty dictionary becomes an unset one, while the exception itself stays because it can
  // carry other overrides, here the scroll speed.
  EXPECT_FALSE(store.exceptions()[0].buttonMappings);  // emptied: inherits again
  ASSERT_EQ(store.exceptions().size(), 1u);

  store.exceptions.set({e});
  // Reset drops the button dictionary and leaves the rest of the exception alone.
  model.resetToGlobal();
  EXPECT_FALSE(store.exceptions()[0].buttonMappings);
  EXPECT_EQ(store.exceptions()[0].scrollSpeed, 2);
}

TEST_F(ButtonsPaneModelTest, PrimaryButtonCleanUpWritesOnlyWhenSomethingGoes) {
  int writes = 0;
  defaults.setWriteObserver([&](const QString&) { ++writes; });
  model.removePrimaryButtonMappings();  // nothing stored: the defaults are left unstored
  EXPECT_EQ(writes, 0);
  store.buttonMappings.set({mapping(0, ButtonTrigger::click), mapping(3, ButtonTrigger::click)});
  // Storing the list above was itself a write, so the count starts again.
  writes = 0;
  model.removePrimaryButtonMappings();
  EXPECT_EQ(writes, 1);
  ASSERT_EQ(store.buttonMappings().size(), 1u);
  EXPECT_EQ(store.buttonMappings()[0].event.buttonNumber, 3);
}

TEST_F(ButtonsPaneModelTest, DiagramAddsOnlyButtonsWithoutMappings) {
  store.buttonMappings.set({mapping(3, ButtonTrigger::hold)});
  // Button 3 already has a hold mapping, so choosing it adds nothing even though its click is
  // free. Button 1 is a primary button and is ignored too.
  model.diagramButtonChosen(3);
  model.diagramButtonChosen(1);
  EXPECT_EQ(store.buttonMappings().size(), 1u);
  model.diagramButtonChosen(2);
  ASSERT_EQ(store.buttonMappings().size(), 2u);
  EXPECT_EQ(store.buttonMappings()[1].event, (ButtonEvent{2, ButtonTrigger::click, {}}));
}

TEST_F(ButtonsPaneModelTest, LearnModeAddsOneMappingPerPress) {
  store.buttonMappings.set({mapping(4, ButtonTrigger::click)});
  model.startDetectingButton();
  ASSERT_TRUE(EventTapManager::onButtonMappingDetected);
  // Calling the hook directly plays the part of the engine. Reports are queued on the scheduler,
  // so nothing has been decided until `runDue`.
  EventTapManager::onButtonMappingDetected(1);  // primary: ignored, learning goes on
  platform.runDue();
  EXPECT_TRUE(model.isDetectingButton());

  // The same press through the engine hook and the window's monitor.
  EventTapManager::onButtonMappingDetected(4);
  QWidget target;
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::ForwardButton, Qt::ForwardButton,
                    Qt::NoModifier);
  // The widget has no connection to the model, so the press can only be noticed by something
  // watching the whole application.
  EXPECT_TRUE(QCoreApplication::sendEvent(&target, &press));  // consumed
  platform.runDue();
  EXPECT_FALSE(model.isDetectingButton());
  EXPECT_FALSE(EventTapManager::onButtonMappingDetected);
  const auto list = store.buttonMappings();
  // Two reports of one press add one mapping. The click of button 4 was taken, so the search gives
  // its double click.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].event, (ButtonEvent{4, ButtonTrigger::doubleClick, {}}));
  EXPECT_EQ(list[1].action, ButtonAction::systemAction(SystemAction::swipeForward));

  // Reports queued before a cancel are dropped.
  model.startDetectingButton();
  EventTapManager::onButtonMappingDetected(5);
  // The report for button 5 is already queued here, and running it later must not add a mapping.
  model.cancelDetectingButton();
  platform.runDue();
  EXPECT_EQ(store.buttonMappings().size(), 2u);
}

// The number equals the position of the flag's bit: `Qt::BackButton` is 8, bit 3, so it gives 3.
// No button gives -1, which cannot be confused with the left button's 0.
TEST_F(ButtonsPaneModelTest, QtButtonsMapToZeroBasedNumbers) {
  EXPECT_EQ(ButtonsPaneModel::buttonNumber(Qt::LeftButton), 0);
  EXPECT_EQ(ButtonsPaneModel::buttonNumber(Qt::RightButton), 1);
  EXPECT_EQ(ButtonsPaneModel::buttonNumber(Qt::MiddleButton), 2);
  EXPECT_EQ(ButtonsPaneModel::buttonNumber(Qt::BackButton), 3);
  EXPECT_EQ(ButtonsPaneModel::buttonNumber(Qt::ForwardButton), 4);
  EXPECT_EQ(ButtonsPaneModel::buttonNumber(Qt::ExtraButton3), 5);
  EXPECT_EQ(ButtonsPaneModel::buttonNumber(Qt::NoButton), -1);
}

TEST(ButtonMappingEdits, ConflictTestAndRefusalText) {
  ButtonMapping self = mapping(3, ButtonTrigger::doubleClick);
  // Same button and trigger as `self` but with modifier value 1, which is Shift. It is disabled
  // and still holds its event.
  ButtonMapping other = mapping(3, ButtonTrigger::doubleClick, 1, ButtonAction::doNothing(), false);
  const std::vector<ButtonMapping> all = {self, other, mapping(5, ButtonTrigger::doubleClick)};
  EXPECT_FALSE(ButtonMappingEdits::holderOf(all, self.id, self.event));  // never collides with itself
  const auto refused =
      ButtonMappingEdits::propose(all, self, ButtonMappingEdits::withModifierToggled(self.event, EventModifiers::shift));
  ASSERT_TRUE(std::holds_alternative<QString>(refused));
  EXPECT_EQ(std::get<QString>(refused), "Shift+Back (B4) 2× is already assigned to \"Do Nothing\".");
  EXPECT_TRUE(ButtonMappingEdits::holderOf(all, self.id, ButtonMappingEdits::withButton(self.event, 5)));
  const auto drag = ButtonMappingEdits::propose(all, self, ButtonMappingEdits::withTrigger(self.event, ButtonTrigger::drag));
  ASSERT_TRUE(std::holds_alternative<ButtonMapping>(drag));
  EXPECT_EQ(std::get<ButtonMapping>(drag).event.trigger, ButtonTrigger::drag);
  // A button without a name is shown by its number plus one, so 5 becomes "Button 6".
  EXPECT_EQ(ButtonMappingEdits::buttonShortLabel(0), "Button 1");
  EXPECT_EQ(ButtonMappingEdits::buttonShortLabel(5), "Button 6");
  EXPECT_EQ(ButtonMappingEdits::buttonShortLabel(4), "Forward (B5)");
}

}  // namespace
}  // namespace corvane
