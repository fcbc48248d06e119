/*
 * Drives the button, function-key and radial-menu override tabs through their own widgets and
 * compares what they show with the exception list in the settings store. A test stores an
 * exception for one bundle identifier, builds a tab for that identifier, clicks or emits a row's
 * signal, then reads the store again. The store is the shared state: tabs are expected to follow
 * writes made to it directly, and to write only into an exception that still exists. Overrides are
 * optional fields, so going back to the global settings means the field is unset, not empty. The
 * last test renders the tabs at fixed widths, filled and empty.
 */
#include "model/RadialMenuPreset.h"
#include "ui/ElasticToggle.h"
#include "ui/ScreenshotSupport.h"
#include "ui/SettingsFixture.h"
#include "ui/ThemedLabel.h"
#include "ui/editors/ActionPicker.h"
#include "ui/panes/ModifierChip.h"
#include "ui/panes/exceptions/ButtonOverrideRow.h"
#include "ui/panes/exceptions/ButtonOverridesTab.h"
#include "ui/panes/exceptions/FunctionKeyOverrideRow.h"
#include "ui/panes/exceptions/FunctionKeyOverridesTab.h"
#include "ui/panes/exceptions/OverrideEmptyState.h"
#include "ui/panes/exceptions/RadialMenuOverrideTab.h"
#include "ui/panes/smart/PlainSymbolButton.h"
#include "ui/panes/smart/RadialSliceRow.h"
#include "ui/panes/smart/RadialSliceRows.h"

#include <QCoreApplication>
#include <QLabel>

#include <functional>
#include <memory>

namespace corvane {
namespace {

const QString kOverrideTabsEditorId = QStringLiteral("org.example.Editor");

// The exception has to be stored before the tab is built, so tests call storeEditor() first and
// makeTab() second. Both use the same bundle identifier, which is the link between the tab and the
// entry storedEditor() finds.
class ExceptionOverrideTabsTest : public test::SettingsFixture {
 protected:
  // The Editor's exception, stored alone or after `others`.
  AppException storeEditor(const std::function<void(AppException&)>& fill = {}) {
    AppException e;
    e.id = QUuid::createUuid();
    e.bundleIdentifier = kOverrideTabsEditorId;
    e.appName = QStringLiteral("Editor");
    // Runs after the identity fields are set, so a test adds just its overrides. The default
    // argument is an empty function, which tests false and leaves the overrides at their defaults.
    if (fill) fill(e);
    // The list is copied, extended and set as a whole, so exceptions already stored stay in front.
    // Calling this twice without clearing the store would leave two entries with the same
    // identifier.
    std::vector<AppException> list = store.exceptions();
    list.push_back(e);
    store.exceptions.set(list);
    return e;
  }

  // Returns a copy of the first match, or nothing once the exception is gone. A copy taken before
  // an action keeps the old values, so tests call this again after a click.
  std::optional<AppException> storedEditor() const {
    for (const AppException& e : store.exceptions())
      if (e.bundleIdentifier == kOverrideTabsEditorId) return e;
    return std::nullopt;
  }

  // The tab has no parent, so the returned pointer owns it. It is shown because isVisible() on a
  // child is true only when its window is shown too, and many checks rely on that.
  template <typename Tab>
  std::unique_ptr<Tab> makeTab() {
    auto tab = std::make_unique<Tab>(paneServices(), kOverrideTabsEditorId);
    tab->setPalette(test::darkPalette());
    tab->setAutoFillBackground(true);
    tab->resize(560, 400);
    tab->show();
    // Lets posted show and layout events run, so visibility and sizes are settled before the first
    // check.
    QCoreApplication::processEvents();
    return tab;
  }
};

// Each case builds its tab while the exception exists, empties the store behind the tab's back and
// then acts. A write that appended the missing exception again would leave one entry instead of
// none.
TEST_F(ExceptionOverrideTabsTest, WritesForAnExceptionDeletedElsewhereAreDroppedNotReAppended) {
  struct Case {
    const char* name;
    // The tab is moved into the vector it is given, so it outlives the function and is still alive
    // when the loop checks the store.
    std::function<void(std::vector<std::unique_ptr<QWidget>>&)> act;
  };
  const Case cases[] = {
      {"Add Mapping on the Buttons tab",
       [this](std::vector<std::unique_ptr<QWidget>>& keep) {
         auto tab = makeTab<ButtonOverridesTab>();
         store.exceptions.set({});
         tab->addButton()->click();
         keep.push_back(std::move(tab));
       }},
      {"a row's action on the Buttons tab",
       [this](std::vector<std::unique_ptr<QWidget>>& keep) {
         auto tab = makeTab<ButtonOverridesTab>();
         // Puts one mapping into the stored exception, so there is a row whose signal can be
         // emitted later.
         tab->addButton()->click();
         // A failed assertion leaves just this lambda; the loop still goes on to its own check of
         // the store.
         ASSERT_EQ(tab->rowCount(), 1);
         // Taken before the store is emptied, because the tab has no row 0 to ask for afterwards.
         // The row object must outlive its removal, and no events are processed here before the
         // signal is emitted.
         ButtonOverrideRow* row = tab->row(0);
         store.exceptions.set({});
         // The row is gone from the list by now; a late report from it must not write.
         emit row->actionChosen(ButtonAction::passThrough());
         keep.push_back(std::move(tab));
       }},
      {"Override on the Keyboard tab",
       [this](std::vector<std::unique_ptr<QWidget>>& keep) {
         auto tab = makeTab<FunctionKeyOverridesTab>();
         store.exceptions.set({});
         // The two buttons write different fields, the on/off switch and the key list, so both
         // paths are tried against the missing exception.
         tab->overrideButton()->click();
         tab->addButton()->click();
         keep.push_back(std::move(tab));
       }},
      {"Override and a preset on the Radial Menu tab",
       [this](std::vector<std::unique_ptr<QWidget>>& keep) {
         auto tab = makeTab<RadialMenuOverrideTab>();
         store.exceptions.set({});
         tab->overrideButton()->click();
         tab->loadPreset(0);
         keep.push_back(std::move(tab));
       }},
  };
  for (const Case& c : cases) {
    // storeEditor() appends, so the list is cleared first. Otherwise an entry left by a failed
    // case would carry over into the next one.
    store.exceptions.set({});
    storeEditor();
    std::vector<std::unique_ptr<QWidget>> keep;
    c.act(keep);
    EXPECT_TRUE(store.exceptions().empty()) << c.name;
  }
}

// Follows one list through add, edit, delete and reset; the row counts go 5, 6, 6, 5, 0. Later
// steps depend on the rows left by earlier ones.
TEST_F(ExceptionOverrideTabsTest, ButtonsTabAddsOnAFreeButtonAndRowsActOnTheirOwnKeys) {
  const ButtonAction mine = ButtonAction::systemAction(SystemAction::showDesktop);
  storeEditor([&](AppException& e) {
    e.buttonMappings.emplace();
    // Buttons 2 to 6 all have some mapping here, button 2 just a hold. Adding therefore gives
    // button 7's click: a button with any event counts as taken. The rows go by button number, not
    // by the map's string order, which would put "button3_click" last.
    for (const char* key : {"button3_click", "4-click-0", "2-hold-0", "5-click-0", "6-click-0"})
      e.buttonMappings->emplace(QString::fromLatin1(key), mine);
  });
  auto tab = makeTab<ButtonOverridesTab>();
  ASSERT_EQ(tab->rowCount(), 5);
  EXPECT_TRUE(tab->resetButton()->isVisible());
  EXPECT_FALSE(tab->emptyState()->isVisible());

  tab->addButton()->click();
  std::optional<AppException> stored = storedEditor();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->buttonMappings->size(), 6u);
  EXPECT_EQ(stored->buttonMappings->at(QStringLiteral("button3_click")), mine) << "the user's mapping stays";
  EXPECT_EQ(stored->buttonMappings->at(QStringLiteral("7-click-0")),
            ButtonAction::systemAction(SystemAction::missionControl));
  EXPECT_EQ(tab->rowCount(), 6);

  // The first row is button 2's hold; the second the older-form click of button 3.
  ASSERT_EQ(tab->row(1)->entry().storedKey, QStringLiteral("button3_click"));
  // The label counts one higher than the stored number, so button 3 reads B4. For a plain click
  // the event label is the same as the button label.
  EXPECT_EQ(tab->row(1)->buttonLabel()->text(), QStringLiteral("Back (B4)"));
  EXPECT_EQ(tab->row(1)->eventLabel()->text(), QStringLiteral("Back (B4)"));
  emit tab->row(1)->actionChosen(ButtonAction::passThrough());
  // Read again because `stored` is a copy from before the edit. The action moves from the older
  // key to "3-click-0"; had the old key stayed, the same click would be stored twice and show as a
  // seventh row.
  stored = storedEditor();
  EXPECT_FALSE(stored->buttonMappings->contains(QStringLiteral("button3_click")));
  EXPECT_EQ(stored->buttonMappings->at(QStringLiteral("3-click-0")), ButtonAction::passThrough());
  EXPECT_EQ(tab->rowCount(), 6) << "the edit leaves one row for the event";

  ASSERT_EQ(tab->row(0)->entry().storedKey, QStringLiteral("2-hold-0"));
  tab->row(0)->deleteButton()->click();
  EXPECT_FALSE(storedEditor()->buttonMappings->contains(QStringLiteral("2-hold-0")));
  EXPECT_EQ(tab->rowCount(), 5);

  tab->resetButton()->click();
  // Tests whether the map is present, not what it holds. A present but empty map would still count
  // as an override, so reset has to unset the field.
  EXPECT_FALSE(storedEditor()->buttonMappings);
  EXPECT_EQ(tab->rowCount(), 0);
  EXPECT_TRUE(tab->emptyState()->isVisible());
  EXPECT_FALSE(tab->resetButton()->isVisible());
  EXPECT_EQ(tab->emptyState()->detailLabel()->text(),
            QStringLiteral(
                "All mouse buttons will use your global button mappings when Editor is in the foreground."));
}

TEST_F(ExceptionOverrideTabsTest, ButtonsTabDisablesAddOnceEveryButtonHasAnOverride) {
  storeEditor([](AppException& e) {
    e.buttonMappings.emplace();
    // Takes buttons 2 to 31, thirty in all, which leaves no free button to add.
    for (int64_t button = 2; button <= 31; ++button)
      e.buttonMappings->emplace(ButtonEvent{button, ButtonTrigger::click, {}}.id(),
                                ButtonAction::doNothing());
  });
  auto tab = makeTab<ButtonOverridesTab>();
  EXPECT_FALSE(tab->addButton()->isEnabled());
  // The whole exception is compared, so a click on the disabled button may not change any compared
  // field, not just the mappings.
  const AppException before = *storedEditor();
  tab->addButton()->click();
  EXPECT_EQ(*storedEditor(), before);
  // Removing one of the thirty mappings frees its button, and the add button must come back
  // without the tab being rebuilt.
  tab->row(0)->deleteButton()->click();
  EXPECT_TRUE(tab->addButton()->isEnabled());
}

// The app's switch has three states: unset follows the global switch, while true and false are the
// app's own choice. The test goes through unset, false, true and back to unset.
TEST_F(ExceptionOverrideTabsTest, KeyboardTabSwitchRowFollowsTheGlobalSwitchAndOverridesIt) {
  store.functionKeysEnabled.set(true);
  storeEditor();
  auto tab = makeTab<FunctionKeyOverridesTab>();
  EXPECT_EQ(tab->switchStatus()->text(), QStringLiteral("Inheriting Global (ON)"));
  EXPECT_TRUE(tab->overrideButton()->isVisible());
  EXPECT_FALSE(tab->switchToggle()->isVisible());
  // Changed while the tab is open: with no value of its own, the exception's status text must
  // follow the global switch.
  store.functionKeysEnabled.set(false);
  EXPECT_EQ(tab->switchStatus()->text(), QStringLiteral("Inheriting Global (OFF)"));
  // Set back to on because overriding stores the opposite of the global value, and the checks
  // below expect off.
  store.functionKeysEnabled.set(true);

  tab->overrideButton()->click();
  // Comparing the optional with false passes only when it holds false; an unset one would fail.
  // The check after the reset instead tests that no value is held.
  EXPECT_EQ(storedEditor()->functionKeysEnabled, false);
  EXPECT_EQ(tab->switchStatus()->text(), QStringLiteral("Custom: Disabled in Editor"));
  EXPECT_TRUE(tab->switchToggle()->isVisible());
  EXPECT_FALSE(tab->switchToggle()->isOn());
  tab->switchToggle()->click();
  EXPECT_EQ(storedEditor()->functionKeysEnabled, true);
  // The app's value now equals the global one but is still its own, so the text says "Custom" and
  // not "Inheriting".
  EXPECT_EQ(tab->switchStatus()->text(), QStringLiteral("Custom: Enabled in Editor"));
  tab->switchResetButton()->click();
  EXPECT_FALSE(storedEditor()->functionKeysEnabled);
  EXPECT_EQ(tab->switchStatus()->text(), QStringLiteral("Inheriting Global (ON)"));
  EXPECT_FALSE(storedEditor()->hasOverrides());
}

TEST_F(ExceptionOverrideTabsTest, KeyboardTabListAddsCopiesEditsAndGoesBackToGlobal) {
  const std::vector<FunctionKeyMapping> global(FunctionKeyMapping::defaults().begin(),
                                               FunctionKeyMapping::defaults().end());
  // Sets the global list explicitly, so the copy made below can be compared with known content.
  store.functionKeyMappings.set(global);
  storeEditor();
  auto tab = makeTab<FunctionKeyOverridesTab>();
  EXPECT_TRUE(tab->emptyState()->isVisible());
  EXPECT_FALSE(tab->resetButton()->isVisible());

  tab->emptyState()->button()->click();
  // An unset optional never equals a vector, so this proves both that the list is present and that
  // it matches the global one.
  EXPECT_EQ(storedEditor()->functionKeyMappings, global);
  EXPECT_EQ(tab->rowCount(), int(global.size()));
  EXPECT_EQ(tab->emptyState()->isVisible(), global.empty());
  EXPECT_TRUE(tab->resetButton()->isVisible());
  // Drops the copied list first, so the two adds below start from nothing and give F1 and then F2.
  tab->resetButton()->click();
  EXPECT_FALSE(storedEditor()->functionKeyMappings);

  tab->addButton()->click();
  tab->addButton()->click();
  ASSERT_EQ(tab->rowCount(), 2);
  EXPECT_EQ(tab->row(1)->mapping().functionKey, 2);
  // The chips are Ctrl, Alt, Shift, Super: Super is bit 8.
  tab->row(0)->chip(3)->click();
  // Chip 3 is the fourth, so its bit is 1 << 3 = 8. No other modifier was set, which makes 8 the
  // whole value.
  EXPECT_EQ((*storedEditor()->functionKeyMappings)[0].modifiers.rawValue(), 8u);
  EXPECT_TRUE(tab->row(0)->chip(3)->isOn());
  emit tab->row(1)->actionChosen(ButtonAction::passThrough());
  EXPECT_EQ((*storedEditor()->functionKeyMappings)[1].action, ButtonAction::passThrough());
  // Deleting row 0 moves the second mapping up to row 0, so the same line twice removes both. With
  // the last one gone the list is unset, and the app follows the global list again.
  tab->row(0)->deleteButton()->click();
  tab->row(0)->deleteButton()->click();
  QCoreApplication::processEvents();
  EXPECT_FALSE(storedEditor()->functionKeyMappings);
  EXPECT_TRUE(tab->emptyState()->isVisible());
}

TEST_F(ExceptionOverrideTabsTest, RadialTabCopiesTheGlobalMenuAndKeepsItsOwnLimits) {
  std::vector<RadialMenuItem> global;
  // Eleven items are one below the limit of twelve that this test reaches: adding one hides the
  // add button, and deleting one brings it back.
  for (int i = 0; i < 11; ++i)
    global.push_back(RadialMenuItem{QUuid::createUuid(), QStringLiteral("Global %1").arg(i),
                                    QStringLiteral("star"), ButtonAction::doNothing(), std::nullopt});
  store.radialMenuItems.set(global);
  storeEditor();
  auto tab = makeTab<RadialMenuOverrideTab>();
  EXPECT_TRUE(tab->emptyState()->isVisible());
  EXPECT_FALSE(tab->toolbar()->isVisible());
  EXPECT_FALSE(tab->resetButton()->isVisible());

  tab->overrideButton()->click();
  EXPECT_EQ(storedEditor()->radialMenuItems, global);
  EXPECT_EQ(tab->rows()->count(), 11);
  EXPECT_TRUE(tab->addSliceButton()->isVisible());
  tab->addSliceButton()->click();
  EXPECT_EQ(tab->rows()->count(), 12);
  EXPECT_FALSE(tab->addSliceButton()->isVisible());
  tab->rows()->row(0)->deleteButton()->click();
  EXPECT_EQ(storedEditor()->radialMenuItems->size(), 11u);
  EXPECT_TRUE(tab->addSliceButton()->isVisible());

  // Overriding made a copy, so emptying the global menu must leave the app's eleven items as they
  // are.
  store.radialMenuItems.set({});
  EXPECT_EQ(storedEditor()->radialMenuItems->size(), 11u) << "later global edits leave the app's list alone";

  tab->loadPreset(1);
  // The preset replaces the eleven items as a whole; nothing is merged.
  EXPECT_EQ(storedEditor()->radialMenuItems, RadialMenuPreset::presets()[1].items);
  tab->resetButton()->click();
  EXPECT_FALSE(storedEditor()->radialMenuItems);
  EXPECT_TRUE(tab->emptyState()->isVisible());
  EXPECT_TRUE(tab->overrideButton()->isVisible());
}

TEST_F(ExceptionOverrideTabsTest, EachTabRendersWholeAtTheInspectorsWidth) {
  // Sets an override for each of the three tabs, since a tab without one would show its empty
  // state in the first round.
  storeEditor([](AppException& e) {
    e.buttonMappings.emplace();
    e.buttonMappings->emplace(QStringLiteral("3-click-0"),
                              ButtonAction::systemAction(SystemAction::swipeBack));
    e.buttonMappings->emplace(QStringLiteral("3-click-8"),
                              ButtonAction::systemAction(SystemAction::missionControl));
    e.buttonMappings->emplace(QStringLiteral("11-scrollDown-15"), ButtonAction::passThrough());
    e.functionKeysEnabled = true;
    e.functionKeyMappings = FunctionKeyMapping::defaults();
    e.radialMenuItems = RadialMenuPreset::presets()[0].items;
  });
  struct Case {
    const char* file;
    // A function rather than a finished widget, because every tab is built twice: over the filled
    // exception and later over the empty one.
    std::function<std::unique_ptr<QWidget>()> make;
  };
  const Case cases[] = {
      {"exception-buttons-tab.png",
       [this]() -> std::unique_ptr<QWidget> { return makeTab<ButtonOverridesTab>(); }},
      {"exception-keyboard-tab.png",
       [this]() -> std::unique_ptr<QWidget> { return makeTab<FunctionKeyOverridesTab>(); }},
      {"exception-radial-tab.png",
       [this]() -> std::unique_ptr<QWidget> { return makeTab<RadialMenuOverrideTab>(); }},
  };
  for (const Case& c : cases) {
    // Names the case in failures reported from inside the shared helper, which would otherwise not
    // tell which tab was being checked.
    SCOPED_TRACE(c.file);
    std::unique_ptr<QWidget> tab = c.make();
    // Takes the height from the tab's own size hint, so the width is the fixed dimension under
    // test.
    tab->resize(560, tab->sizeHint().height());
    test::expectWholeAtWidth(tab.get(), 560, QString::fromLatin1(c.file));
  }
  // The empty states, with their wrapped explanations.
  store.exceptions.set({});
  // The store was cleared first, as a second entry with the same identifier would sit behind the
  // filled one.
  storeEditor();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::unique_ptr<QWidget> tab = c.make();
    tab->resize(420, tab->sizeHint().height());
    // The prefix keeps the names of the two rounds apart, for example
    // "empty-exception-radial-tab.png".
    test::expectWholeAtWidth(tab.get(), 420, QStringLiteral("empty-") + QString::fromLatin1(c.file));
  }
}

}  // namespace
}  // namespace corvane
