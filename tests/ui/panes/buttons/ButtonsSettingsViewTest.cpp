/*
 * Drives the buttons pane as a user would, by clicking its buttons and menus, and compares what it
 * shows with what the store holds. Control runs from a click through the pane's model to the store
 * and back to the rows, banners and warning line. Two tests show the keyboard pane beside it,
 * since both must leave odd stored data untouched and follow the selected application. Changes
 * from the simulated workspace reach the labels after the scheduler has run.
 */
#include "ui/panes/buttons/ButtonsSettingsView.h"

#include "model/MouseHardwareProfile.h"
#include "ui/PopupMenuButton.h"
#include "ui/ScreenshotSupport.h"
#include "ui/SettingsFixture.h"
#include "ui/UiTestSupport.h"
#include "ui/editors/ActionPicker.h"
#include "ui/panes/PaneBanners.h"
#include "ui/panes/buttons/ButtonMappingRow.h"
#include "ui/panes/buttons/ButtonsPaneModel.h"
#include "ui/panes/keyboard/KeyboardPaneModel.h"
#include "ui/panes/keyboard/KeyboardSettingsView.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>

namespace corvane {
namespace {

class ButtonsSettingsViewTest : public test::SettingsFixture {
 protected:
  // The pane is shown here because Qt reports a child as visible only when its ancestors are shown
  // too, and the tests rely on `isVisible()`.
  std::unique_ptr<ButtonsSettingsView> makePane() {
    auto pane = std::make_unique<ButtonsSettingsView>(store, platform.mainScheduler(), &apps);
    pane->resize(760, 800);
    pane->show();
    return pane;
  }
};

TEST_F(ButtonsSettingsViewTest, ShowingEitherPaneWithUnusualStoredValuesWritesNothing) {
  defaults.setData("buttonMappingsData", QByteArray("not json"));
  // One key cannot be split into button, trigger and modifiers; the other can, but has unusual
  // numbers.
  defaults.setData("exceptionsData",
                   QByteArray(R"([{"id":"0A2E5B8E-4A8C-4C1A-9C51-2A6D2D8E0F11","bundleIdentifier":"app",)"
                              R"("appName":"App","buttonMappings":{"zz":{"doNothing":{}},"99-click-77":{"doNothing":{}}}}])"));
  defaults.setData("functionKeyMappingsData", QByteArray("[]"));
  QStringList written;
  defaults.setWriteObserver([&](const QString& key) { written << key; });
  // Created after the values are in place and the observer is watching, so writes made while
  // loading would be caught as well.
  SettingsStore fresh(defaults, platform.mainScheduler(), platform.clock());
  {
    // Both views are destroyed at the end of this block, before the check, so a write on closing
    // would count too.
    ButtonsSettingsView buttons(fresh, platform.mainScheduler(), &apps);
    buttons.resize(760, 800);
    buttons.show();
    buttons.model().setSelectedAppID("app");
    KeyboardSettingsView keyboard(fresh, platform.mainScheduler(), &apps);
    keyboard.resize(760, 800);
    keyboard.show();
    keyboard.model().setSelectedAppID("app");
    platform.runDue();
  }
  EXPECT_TRUE(written.isEmpty()) << written.join(", ").toStdString();
}

// The selected application's name in the banner and titles follows the running applications:
// once it quits, the name the store keeps for it, else its identifier.
TEST_F(ButtonsSettingsViewTest, BothPanesFollowTheSelectedApplicationStartingAndQuitting) {
  ButtonsSettingsView buttons(store, platform.mainScheduler(), &apps);
  KeyboardSettingsView keyboard(store, platform.mainScheduler(), &apps);
  for (QWidget* pane : {static_cast<QWidget*>(&buttons), static_cast<QWidget*>(&keyboard)}) {
    pane->resize(760, 800);
    pane->show();
  }
  buttons.model().setSelectedAppID("org.example.Photo");
  keyboard.model().setSelectedAppID("org.example.Photo");
  // Reads the labels anew on each call, so it gives the text shown at that moment.
  auto names = [&] {
    return QStringList{buttons.profileBanner()->nameLabel()->text(), keyboard.profileBanner()->nameLabel()->text()};
  };
  auto shows = [&](const QString& name) {
    for (const QString& text : names()) EXPECT_TRUE(text.contains(name)) << text.toStdString();
  };
  // The application is neither running nor in the store, so its identifier is the one name
  // available.
  shows("org.example.Photo");

  platform.simWorkspace().launch(RunningApplication{900, "org.example.Photo", "Photo Studio", {}, {}, {}});
  // The panes hear of the launch through the scheduler, so the labels are checked after its queue
  // has run.
  platform.runDue();
  shows("Photo Studio");

  platform.simWorkspace().terminate(900);
  platform.runDue();
  for (const QString& text : names()) EXPECT_FALSE(text.contains("Photo Studio")) << text.toStdString();
  // No exception was stored for this application, so the name falls back to the identifier.
  shows("org.example.Photo");
}

// "Presets…" acts on the scope the tab shows: with an application selected, on its own list.
TEST_F(ButtonsSettingsViewTest, PresetsApplyToTheShownScope) {
  const MouseHardwareProfile& profile = MouseHardwareProfile::generic8Button();
  // With an empty profile the loop below would check nothing and the test would still pass.
  ASSERT_FALSE(profile.defaultMappings.empty());
  auto pane = makePane();
  auto choosePreset = [&] {
    test::click(pane->presetsButton());
    QMenu* menu = nullptr;
    // The pane may own several menus; the one just opened is recognised by being visible.
    for (QMenu* candidate : pane->findChildren<QMenu*>())
      if (candidate->isVisible()) menu = candidate;
    ASSERT_NE(menu, nullptr);
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions())
      if (action->text() == profile.name) chosen = action;
    ASSERT_NE(chosen, nullptr);
    chosen->trigger();
    menu->close();
  };

  store.buttonMappings.set({});
  pane->model().setSelectedAppID("org.example.Photo");
  choosePreset();
  EXPECT_TRUE(store.buttonMappings().empty()) << "the global list stays as it was";
  ASSERT_EQ(store.exceptions().size(), 1u);
  // A copy, compared again at the end to show that the global preset left this application's list
  // alone.
  const AppException made = store.exceptions()[0];
  EXPECT_EQ(made.bundleIdentifier, "org.example.Photo");
  ASSERT_TRUE(made.buttonMappings.has_value());
  size_t carried = 0;
  for (const ButtonMapping& mapping : profile.defaultMappings) {
    // These entries are not carried into an application's dictionary, which has no place for an
    // enabled flag, so a disabled mapping would come back as active. Comparing the total with
    // `carried` afterwards shows that nothing else got in.
    if (!mapping.isEnabled || mapping.event.buttonNumber < 2) continue;
    ++carried;
    ASSERT_TRUE(made.buttonMappings->contains(mapping.event.id())) << mapping.event.id().toStdString();
    EXPECT_EQ(made.buttonMappings->at(mapping.event.id()), mapping.action);
  }
  EXPECT_EQ(made.buttonMappings->size(), carried);
  EXPECT_EQ(pane->rows().size(), carried) << "what changed is on screen";

  // Globally, the global list.
  pane->model().setSelectedAppID(std::nullopt);
  choosePreset();
  // The global list takes the profile whole, including entries the application's dictionary leaves
  // out.
  EXPECT_EQ(store.buttonMappings().size(), profile.defaultMappings.size());
  EXPECT_EQ(store.exceptions()[0].buttonMappings, made.buttonMappings);
}

TEST_F(ButtonsSettingsViewTest, RowsFollowTheListInPlaceAndMenusMarkTakenEntries) {
  store.buttonMappings.set({});
  auto pane = makePane();
  EXPECT_TRUE(pane->emptyState()->isVisible());
  EXPECT_EQ(pane->emptyTitle()->text(), "No extra button mappings configured");
  // The two clicks add Back click and then Back double click, the first two events of the search.
  test::click(pane->addButton());
  test::click(pane->addButton());
  ASSERT_EQ(pane->rows().size(), 2u);
  ButtonMappingRow* first = pane->rows()[0];
  EXPECT_FALSE(pane->emptyState()->isVisible());

  // The second row holds Back double click: the first row's trigger menu shows it in use.
  first->triggerMenu()->menu()->aboutToShow();
  bool sawInUse = false;
  for (QAction* action : first->triggerMenu()->menu()->actions())
    if (action->text() == "Double Click (In Use)") {
      sawInUse = true;
      EXPECT_FALSE(action->isEnabled());
    }
  EXPECT_TRUE(sawInUse);

  // The second row holds this event, so the change is refused with a warning. The last word of the
  // text is the holder's action, which happens to share the button's name.
  first->attemptSetTrigger(ButtonTrigger::doubleClick);
  EXPECT_EQ(pane->warningLine()->text(), "Back (B4) 2× is already assigned to \"Back\".");
  EXPECT_TRUE(pane->warningLine()->isVisible());
  first->attemptSetTrigger(ButtonTrigger::hold);
  // The same pointer shows that the row was updated and not rebuilt, so an open menu or the focus
  // in it would survive an edit.
  EXPECT_EQ(pane->rows()[0], first);  // updated in place
  EXPECT_EQ(store.buttonMappings()[0].event.trigger, ButtonTrigger::hold);
}

TEST_F(ButtonsSettingsViewTest, RowsShowEveryNameWholeAtTheNarrowestWindow) {
  // The longest action names, a shortcut with every Linux modifier label, and the widest button,
  // trigger and modifier faces.
  const EventModifiers all(15);
  const ButtonAction actions[] = {
      ButtonAction::systemAction(SystemAction::threeFingerSwipeDown),
      ButtonAction::systemAction(SystemAction::switchAppWindowsReverse),
      ButtonAction::systemAction(SystemAction::scrubVideoBackward),
      ButtonAction::keyboardShortcut(KeyShortcut{121, 0x1E0000, QStringLiteral("Page Down")}),
  };
  std::vector<ButtonMapping> mappings;
  for (size_t i = 0; i < std::size(actions); ++i)
    mappings.push_back(
        ButtonMapping{QUuid::createUuid(), ButtonEvent{4, ButtonTrigger::dragRight, all}, actions[i]});
  // The mappings share a button and modifiers, so different triggers keep their events distinct.
  // The first one stays at drag right.
  mappings[1].event.trigger = ButtonTrigger::doubleClick;
  mappings[2].event.trigger = ButtonTrigger::hold;
  mappings[3].event.trigger = ButtonTrigger::dragLeft;
  store.buttonMappings.set(mappings);

  auto pane = makePane();
  // Narrower than the 760 used elsewhere. The events must be processed before the texts are read,
  // as shortening depends on the final widths.
  pane->resize(640, 800);
  QApplication::processEvents();
  ASSERT_EQ(pane->rows().size(), mappings.size());
  for (ButtonMappingRow* row : pane->rows()) {
    for (PopupMenuButton* face :
         {row->buttonMenu(), row->triggerMenu(), static_cast<PopupMenuButton*>(row->actionPicker())})
      EXPECT_EQ(face->shownText(), face->label()) << face->label().toStdString();
  }
  test::saveScreenshot(pane.get(), QStringLiteral("buttons-rows-640.png"));
}

TEST_F(ButtonsSettingsViewTest, ProfileBannerAndLearnBanner) {
  auto pane = makePane();
  EXPECT_FALSE(pane->profileBanner()->isVisible());
  pane->model().setSelectedAppID("org.example.None");
  EXPECT_TRUE(pane->profileBanner()->isVisible());
  // Selecting an application stores nothing, so there is no override to count or reset yet.
  EXPECT_EQ(pane->profileBanner()->statusLabel()->text(), "(Inheriting global)");
  EXPECT_FALSE(pane->profileBanner()->resetButton()->isVisible());
  EXPECT_EQ(pane->emptyTitle()->text(), "No button overrides for org.example.None");
  test::click(pane->detectButton());
  EXPECT_TRUE(pane->learnBanner()->isVisible());
  // The learn banner takes the place of the empty state, which returns on cancel because the list
  // is still empty.
  EXPECT_FALSE(pane->emptyState()->isVisible());
  test::click(pane->cancelLearnButton());
  EXPECT_FALSE(pane->learnBanner()->isVisible());
  EXPECT_TRUE(pane->emptyState()->isVisible());
  // Adding through the model, not the pane's button, must still update the banner. It also creates
  // the override that makes the reset button appear.
  pane->model().addNewMapping();
  EXPECT_EQ(pane->profileBanner()->statusLabel()->text(), "(1 override)");
  EXPECT_TRUE(pane->profileBanner()->resetButton()->isVisible());
}

}  // namespace
}  // namespace corvane

