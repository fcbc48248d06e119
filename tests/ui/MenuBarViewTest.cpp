/*
 * Tests the menu-bar window as a user works it: its toggles, the Help and Open menus, the settings
 * and quit rows, the header buttons and the shortcuts. Clicks and triggered items go through real
 * widgets, and the results are read from the store, the settings controller and the call lists of
 * the fake engine, updater and workspace. Some tests put the view inside a MenuBarExtra to check
 * how the popup and the tray take part. The rest cover the pieces the view is built from: the menu
 * presenter, the row button and the submenu row.
 */
#include "ui/MenuBarExtra.h"
#include "ui/MenuBarFixture.h"
#include "ui/MenuBarHeaderView.h"
#include "ui/MenuBarRowButton.h"
#include "ui/MenuBarSubmenuRow.h"
#include "ui/MenuBarToggle.h"
#include "ui/NativeMenuPresenter.h"
#include "ui/SettingsView.h"
#include "ui/UiTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace corvane {
namespace {

using test::MenuBarFixture;
using Phase = UpdateStatus::Phase;

class MenuBarViewTest : public MenuBarFixture {};

TEST_F(MenuBarViewTest, MasterSwitchDrivesTheEngineOnEveryChangeButNotAtFirstShow) {
  // Set before the view exists, so this change has nobody to pass it on to the engine.
  store.isEnabled.set(false);
  view();
  EXPECT_TRUE(engine.calls.isEmpty()) << "the value found at creation triggers nothing";

  MenuBarToggle* master = view().toggles().first();
  ASSERT_EQ(master->title(), QStringLiteral("Master Enable"));
  test::click(master);
  EXPECT_TRUE(store.isEnabled());
  // A change made elsewhere reaches the engine too.
  store.isEnabled.set(false);
  // One start from the click and one stop from the store, in that order: the view reacts to the
  // setting itself and not to the click, and a click does not start the engine twice.
  EXPECT_EQ(engine.calls, (QStringList{"start", "stop"}));
}

// Each row pairs a toggle's title with a pointer to its setting, so a toggle wired to the wrong
// setting fails on its own line.
TEST_F(MenuBarViewTest, FeatureTogglesWriteOnlyTheirSetting) {
  struct Row {
    const char* title;
    BoolSetting SettingsStore::*setting;
  } rows[] = {
      {"Smooth Scrolling", &SettingsStore::smoothScrollEnabled},
      {"Cursor Acceleration Override", &SettingsStore::cursorControlEnabled},
      {"Touchpad Auto-Bypass", &SettingsStore::bypassTrackpads},
      {"Button Remapping", &SettingsStore::buttonMappingEnabled},
      {"Function Keys (F1-F12)", &SettingsStore::functionKeysEnabled},
      {"Window Snapping", &SettingsStore::windowSnappingEnabled},
      {"Radial Action Dial", &SettingsStore::radialMenuEnabled},
      {"Mouse Gestures & Trails", &SettingsStore::gesturesEnabled},
      {"Magnetic Drop Shelf", &SettingsStore::dropShelfEnabled},
      {"Semantic Scrubbing", &SettingsStore::semanticScrubEnabled},
  };
  QList<MenuBarToggle*> toggles = view().toggles();
  // Ten features and the master switch, which comes first; that is why row i belongs to toggles[i
  // + 1] below.
  ASSERT_EQ(toggles.size(), 11);
  for (int i = 0; i < 10; ++i) {
    MenuBarToggle* toggle = toggles[i + 1];
    EXPECT_EQ(toggle->title(), QString::fromUtf8(rows[i].title));
    // The settings need not share one default, so each click is compared with the value found just
    // before it.
    const bool before = (store.*(rows[i].setting))();
    test::click(toggle);
    EXPECT_EQ((store.*(rows[i].setting))(), !before) << rows[i].title;
    EXPECT_EQ(toggle->isOn(), !before);
    // The check mark is drawn slightly larger while its toggle is on.
    EXPECT_DOUBLE_EQ(toggle->checkScale(), toggle->isOn() ? 1.05 : 1.0);
  }
  EXPECT_TRUE(engine.calls.isEmpty()) << "no toggle but the master switch calls the engine";
}

TEST_F(MenuBarViewTest, HelpMenuItemsAndTheirActions) {
  // The caller owns the menu it gets, hence the delete at the end; other tests hold it in a
  // unique_ptr.
  QMenu* menu = view().buildHelpMenu();
  EXPECT_EQ(menu->title(), QStringLiteral("Help"));
  EXPECT_EQ(titles(menu),
            (QStringList{"Quick Start Tutorial…", "User Guide & Documentation", "-",
                         "Send Feedback & Hardware Report", "Check for Updates", "-",
                         "Copy Diagnostic Report", "Reset Event Engine", "-", "Corvane Website"}));
  for (QAction* action : menu->actions()) EXPECT_TRUE(action->isEnabled());

  int tutorials = 0;
  // Counting the signal as well as looking at the sheet shows that one trigger sends exactly one
  // request, even though the settings view has to be created for it.
  QObject::connect(&notifications, &AppNotifications::showQuickTutorial, [&] { ++tutorials; });
  item(menu, QStringLiteral("Quick Start Tutorial…"))->trigger();
  ASSERT_NE(controller.settingsView(), nullptr);
  EXPECT_TRUE(controller.settingsView()->showTutorialSheet()) << "the root view took the request";
  EXPECT_EQ(tutorials, 1);

  item(menu, QStringLiteral("User Guide & Documentation"))->trigger();
  item(menu, QStringLiteral("Corvane Website"))->trigger();
  // A copy taken now, so the failing attempt further down does not change what is checked here.
  const std::vector<WorkspaceCall> urls = openedUrls();
  ASSERT_EQ(urls.size(), 2u);
  EXPECT_EQ(urls[0].target, QStringLiteral("https://corvane.example/docs"));
  EXPECT_EQ(urls[1].target, QStringLiteral("https://corvane.example"));
  // No browser on the desktop: the view says so (the tray shows it, the popup being closed).
  QStringList unopened;
  QObject::connect(&view(), &MenuBarView::webPageNotOpened, [&](const QString& message) { unopened << message; });
  // From here on the workspace reports failure, and the message must contain the address so that
  // the user can still open it by hand.
  platform.simWorkspace().setOpenSucceeds(false);
  item(menu, QStringLiteral("Corvane Website"))->trigger();
  EXPECT_EQ(unopened,
            QStringList{QStringLiteral("Could not open a web browser. The address is: https://corvane.example")});
  platform.simWorkspace().setOpenSucceeds(true);

  item(menu, QStringLiteral("Copy Diagnostic Report"))->trigger();
  // The text comes from the report function the fixture passes in, so this follows the item from
  // that function to the clipboard.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("REPORT TEXT"));

  item(menu, QStringLiteral("Check for Updates"))->trigger();
  EXPECT_EQ(updates.calls, QStringList{"check"});

  item(menu, QStringLiteral("Send Feedback & Hardware Report"))->trigger();
  EXPECT_NE(controller.feedbackWindow(), nullptr);
  delete menu;
}

TEST_F(MenuBarViewTest, ResetEventEngineKeepsTheWindowOpenAndLeavesTheMasterSwitch) {
  store.isEnabled.set(false);
  // The breaker has to be cleared before the engine is started, and the order of the recorded
  // calls below checks this. The start is asked for although the master switch is off, and the
  // switch must stay off.
  engine.breakerTripped = true;
  view().show();
  std::unique_ptr<QMenu> menu(view().buildHelpMenu());
  item(menu.get(), QStringLiteral("Reset Event Engine"))->trigger();
  EXPECT_EQ(engine.calls, (QStringList{"resetCircuitBreaker", "start"}));
  EXPECT_TRUE(view().isVisible());
  EXPECT_FALSE(store.isEnabled());
}

// The title and the action do not change together. While downloading, the item already offers the
// install but still calls check; an available update opens the updates page without calling the
// updater; a staged one is applied at once.
TEST_F(MenuBarViewTest, UpdateItemTakesAnOfferedOrStagedUpdateFurtherInsteadOfCheckingAgain) {
  const UpdateStatus::Release release{QStringLiteral("Corvane 27"), QStringLiteral("27.0"),
                                      QStringLiteral("v27")};
  struct Case {
    Phase phase;
    const char* title;
    QStringList calls;
    bool opensUpdatesPage;
  } cases[] = {
      {Phase::idle, "Check for Updates", {"check"}, false},
      {Phase::upToDate, "Check for Updates", {"check"}, false},
      {Phase::error, "Check for Updates", {"check"}, false},
      {Phase::checking, "Check for Updates", {"check"}, false},
      {Phase::downloading, "Install Update Available", {"check"}, false},
      {Phase::updateAvailable, "Install Update Available", {}, true},
      {Phase::readyToInstall, "Install Update Available", {"applyUpdateAndRelaunch"}, false},
  };
  for (const Case& c : cases) {
    updates.calls.clear();
    // Moves away from the updates page before each case. Otherwise the page opened for
    // updateAvailable would still be selected for readyToInstall and look like its result.
    store.selectedTab.set(SettingsTab::scroll);
    store.selectedSettingsSubsection.set(SettingsSubsection::general);
    updates.set(c.phase, release);
    // Built anew after the phase is set, so that its title and action are those of this case.
    std::unique_ptr<QMenu> menu(view().buildHelpMenu());
    QAction* action = item(menu.get(), QString::fromUtf8(c.title));
    ASSERT_NE(action, nullptr) << c.title;
    action->trigger();
    EXPECT_EQ(updates.calls, c.calls) << int(c.phase);
    EXPECT_EQ(store.selectedTab() == SettingsTab::settings &&
                  store.selectedSettingsSubsection() == SettingsSubsection::updates,
              c.opensUpdatesPage)
        << int(c.phase);
  }
}

TEST_F(MenuBarViewTest, OpenMenuSelectsEachTab) {
  // The expected tabs below are in the order of these titles with the separator left out, so a new
  // or moved item needs the same change in both lists.
  QMenu* menu = view().buildOpenMenu();
  EXPECT_EQ(titles(menu),
            (QStringList{"Scroll Physics", "Cursor & Pointer", "Mouse Buttons", "Peripherals & Devices",
                         "Radial Dial & Smart", "Function Keys (F1-F12)", "App Exceptions", "-",
                         "Community Plugins", "General Settings"}));
  // The hub is the plugins page of the settings tab.
  const SettingsTab tabs[] = {SettingsTab::scroll,    SettingsTab::mouse,    SettingsTab::buttons,
                              SettingsTab::devices,   SettingsTab::smart,    SettingsTab::keyboard,
                              SettingsTab::exception, SettingsTab::settings, SettingsTab::settings};
  int i = 0;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    // Starts from a tab other than the expected one, so that an item doing nothing cannot pass.
    store.selectedTab.set(tabs[i] == SettingsTab::scroll ? SettingsTab::mouse : SettingsTab::scroll);
    action->trigger();
    EXPECT_EQ(store.selectedTab(), tabs[i]) << action->text().toStdString();
    // Items 7 and 8 both lead to the settings tab; the subsection is what tells the plugins page
    // from the general one.
    if (i == 7) {
      EXPECT_EQ(store.selectedSettingsSubsection(), SettingsSubsection::plugins);
    }
    ++i;
  }
  // Guards against a loop that ends early: nine items are expected besides the separator.
  EXPECT_EQ(i, 9);
  delete menu;
}

TEST_F(MenuBarViewTest, SettingsRowKeepsTheTabAndQuitEndsWithoutClosingFirst) {
  store.selectedTab.set(SettingsTab::keyboard);
  view().show();
  // The rows are found by their titles, so renaming one leaves its pointer null and the assertion
  // below stops the test.
  MenuBarRowButton* settingsRow = nullptr;
  MenuBarRowButton* quitRow = nullptr;
  for (MenuBarRowButton* row : view().findChildren<MenuBarRowButton*>()) {
    if (row->title() == QStringLiteral("Settings…")) settingsRow = row;
    if (row->title() == QStringLiteral("Quit Corvane")) quitRow = row;
  }
  ASSERT_TRUE(settingsRow && quitRow);
  EXPECT_EQ(settingsRow->shortcutText(), QStringLiteral("Ctrl+,"));
  EXPECT_EQ(quitRow->shortcutText(), QStringLiteral("Ctrl+Q"));
  EXPECT_TRUE(quitRow->isDestructive());

  // Quit is clicked first because the settings row hides the view, after which its staying visible
  // could not be checked.
  test::click(quitRow);
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(view().isVisible());

  test::click(settingsRow);
  EXPECT_FALSE(view().isVisible()) << "the menu-bar window is closed first";
  // The row opens the settings where the user left them, unlike the Open menu, whose items choose
  // a tab.
  EXPECT_EQ(store.selectedTab(), SettingsTab::keyboard);
  EXPECT_NE(controller.window(), nullptr);
}

TEST_F(MenuBarViewTest, CtrlQAndCtrlCommaActInTheOpenTrayWindow) {
  // The popup makes its own view through this factory, separate from the one view() would build,
  // but on the same services, so quits still counts.
  MenuBarExtra extra(MenuBarExtra::Services{store, platform.mainScheduler(), [] { return true; },
                                            [this](QWidget* parent) { return new MenuBarView(services(), parent); },
                                            {}, {}});
  extra.showPopup();
  QWidget* popup = extra.popupWindow();
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->isVisible());
  // Qt matches window shortcuts against the active window, so the popup has to be active before
  // keys are sent.
  QApplication::setActiveWindow(popup);
  MenuBarView* content = popup->findChild<MenuBarView*>();
  ASSERT_NE(content, nullptr);

  QTest::keyClick(content, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(quits, 1);
  // Checked before the second shortcut, which does create the settings window.
  EXPECT_EQ(controller.window(), nullptr);

  QTest::keyClick(content, Qt::Key_Comma, Qt::ControlModifier);
  EXPECT_NE(controller.window(), nullptr);
  EXPECT_FALSE(popup->isVisible()) << "the tray window goes as the settings come";
  EXPECT_EQ(quits, 1);
}

TEST_F(MenuBarViewTest, HeaderButtonsOpenTheSettingsTab) {
  // A missing permission gives the header its status line and the download gives it the banner, so
  // both buttons have something to show.
  engine.permission = false;
  updates.set(Phase::downloading);
  view().show();
  view().header()->refresh();
  test::click(view().header()->statusButton());
  EXPECT_EQ(store.selectedTab(), SettingsTab::settings);
  // Leaves the settings tab again; otherwise the banner's click would pass on the result of the
  // first one.
  store.selectedTab.set(SettingsTab::scroll);
  test::click(view().header()->bannerButton());
  EXPECT_EQ(store.selectedTab(), SettingsTab::settings);
  // Despite texts such as "Click to Fix", the header's buttons only lead to the settings and start
  // no repair or update themselves.
  EXPECT_TRUE(engine.calls.isEmpty());
  EXPECT_TRUE(updates.calls.isEmpty());
}

// A menu built while an earlier one is still around, or just after it closed, keeps working:
// each item's action belongs to its own menu.
TEST_F(MenuBarViewTest, ItemsOfEveryMenuReachTheirActionsForAsLongAsTheirMenuExists) {
  QWidget anchor;
  anchor.resize(100, 30);
  anchor.show();
  NativeMenuPresenter& presenter = NativeMenuPresenter::shared();
  int first = 0, second = 0;
  auto* menuA = new QMenu;
  presenter.createItem(menuA, QStringLiteral("A"), QStringLiteral("sparkles"), {}, [&] { ++first; });
  ASSERT_TRUE(presenter.show(menuA, &anchor));
  menuA->hide();
  auto* menuB = new QMenu;
  // The pointer clears itself when the action is destroyed, which lets the test ask whether the
  // action still exists without touching a dead object.
  QPointer<QAction> itemB = presenter.createItem(menuB, QStringLiteral("B"), {}, {}, [&] { ++second; });
  // Well past the moment an emptied keep-alive list would have dropped B's target.
  platform.advance(1.5);
  QApplication::processEvents();
  // Deletions requested with deleteLater are not carried out by processEvents here, as no event
  // loop is running, so they are forced. If closing menu A also took B's action along, it would be
  // gone by the next line.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(itemB);
  itemB->trigger();
  EXPECT_EQ(second, 1);
  delete menuB;
  EXPECT_FALSE(itemB) << "the action goes with its menu";
  EXPECT_EQ(first, 0);
}

TEST(NativeMenuPresenterTest, ItemsAndPlacement) {
  NativeMenuPresenter presenter;
  QMenu menu;
  QAction* plain =
      presenter.createItem(&menu, QStringLiteral("Plain"), QStringLiteral("no.such.symbol"), {}, {});
  QAction* keyed =
      presenter.createItem(&menu, QStringLiteral("Keyed"), QStringLiteral("book"), QStringLiteral("K"), {});
  // An unknown symbol name is not an error: the item is still created and usable.
  EXPECT_TRUE(plain->icon().isNull()) << "an unknown symbol leaves the item without image";
  EXPECT_TRUE(plain->shortcut().isEmpty());
  // The shortcut is given as a bare letter and Ctrl is added to it, so "K" becomes Ctrl+K.
  EXPECT_EQ(keyed->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
  EXPECT_EQ(plain->parent(), &menu);

  // The menu opens 4 to the right of the row and level with its middle: 280 + 4 = 284 and 30 / 2 =
  // 15.
  EXPECT_EQ(NativeMenuPresenter::popupPoint(QRect(0, 0, 280, 30)), QPoint(284, 15));
  // Nothing to anchor to: the menu is not shown and does not linger.
  if (!QApplication::activeWindow()) {
    QPointer<QMenu> orphan = new QMenu;
    // The presenter disposes of a menu it cannot show, so a caller must not use or delete the menu
    // after show returns false.
    EXPECT_FALSE(presenter.show(orphan, nullptr));
    EXPECT_FALSE(orphan);
  }
}

TEST(MenuBarRowButtonTest, DestructiveRowsAreRedWhateverTheIconColour) {
  // Both rows are given blue and differ in the destructive flag, the fifth argument, which must
  // override the colour passed in.
  MenuBarRowButton quit(QStringLiteral("Quit"), QStringLiteral("power"), Qt::blue, std::nullopt, true, {});
  MenuBarRowButton plain(QStringLiteral("Settings"), QStringLiteral("gear"), Qt::blue, std::nullopt, false,
                         {});
  QColor red = SmoothTheme::red();
  // Icon and title share one strength of red, and the hover background uses a much fainter one,
  // 0.12, so that the text stays readable on it.
  red.setAlphaF(0.85f);
  EXPECT_EQ(quit.iconColor(), red);
  EXPECT_EQ(quit.titleColor(), red);
  red.setAlphaF(0.12f);
  EXPECT_EQ(quit.hoverColor(), red);
  EXPECT_EQ(plain.iconColor(), QColor(Qt::blue));
  // Without a shortcut the label is not created at all, rather than left empty.
  EXPECT_EQ(plain.findChild<QLabel*>(QStringLiteral("shortcutText")), nullptr);
  plain.setHovered(true);
  EXPECT_TRUE(plain.isHovered()) << "hover switches at once";
}

// Follows the failure all the way: the item asks the workspace, the view reports the page as not
// opened, and the tray shows the message, since the popup may already be closed by then.
TEST_F(MenuBarViewTest, APageThatDoesNotOpenIsToldInTheTray) {
  // Filled in by the factory when the popup creates its content, so it stays null until then.
  MenuBarView* shown = nullptr;
  MenuBarExtra extra({store, platform.mainScheduler(), [] { return true; },
                      [&](QWidget* parent) { return shown = new MenuBarView(services(), parent); }, {}, {}});
  QStringList told;
  QObject::connect(&extra, &MenuBarExtra::trayMessageShown, [&](const QString& message) { told << message; });
  extra.showPopup();
  ASSERT_NE(shown, nullptr);
  platform.simWorkspace().setOpenSucceeds(false);
  std::unique_ptr<QMenu> menu(shown->buildHelpMenu());
  item(menu.get(), QStringLiteral("User Guide & Documentation"))->trigger();
  EXPECT_EQ(told, QStringList{QStringLiteral("Could not open a web browser. The address is: https://corvane.example/docs")});
}

TEST(MenuBarSubmenuRowTest, HighlightClearsOnLeaveOnMenuCloseAndOnHide) {
  QWidget popup;
  // A menu with an item: Qt 6.8 does not show an empty one.
  auto* row = new MenuBarSubmenuRow(QStringLiteral("Help"), QStringLiteral("questionmark.circle"),
                                    [] {
                                      auto* menu = new QMenu;
                                      menu->addAction(QStringLiteral("About"));
                                      return menu;
                                    },
                                    &popup);
  popup.show();
  QApplication::setActiveWindow(&popup);

  // Sent by hand, so the test does not depend on where the real pointer is.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(row, &enter);
  EXPECT_TRUE(row->isHovered());
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(row, &leave);
  EXPECT_FALSE(row->isHovered()) << "the pointer left";

  // The open menu takes the pointer, so the row hears no leave; closing the menu clears it.
  QCoreApplication::sendEvent(row, &enter);
  // Clicking the row runs the factory above and shows its menu through the shared presenter, which
  // is why the menu can be fetched from there.
  row->click();
  QPointer<QMenu> menu = NativeMenuPresenter::shared().lastShownMenu();
  ASSERT_TRUE(menu);
  // The highlight must last while the submenu is open, to show which row it belongs to.
  EXPECT_TRUE(row->isHovered());
  menu->hide();
  EXPECT_FALSE(row->isHovered()) << "the submenu closed";

  // Hidden while hovered: reopening must not show the old highlight.
  row->setHovered(true);
  popup.hide();
  EXPECT_FALSE(row->isHovered()) << "the popup hid";
  popup.show();
  EXPECT_FALSE(row->isHovered());
}

}  // namespace
}  // namespace corvane
