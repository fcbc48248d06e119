/*
 * Tests the settings window's content as a whole: which screen it shows, which sheets open over it
 * and how it follows shared state. Tests usually set the store, the fake engine or the
 * controller's flags first, then build a view and show it, because several decisions are taken at
 * the moment it appears. After that, changes arrive through store values, engine changes or
 * notifications, and the view must react at once or after a delay on the simulated clock. The
 * header and tab bar are checked through the same store.
 */
#include "ui/SettingsView.h"
#include "ui/panes/general/GeneralSettingsView.h"

#include "ui/HealthBanner.h"
#include "ui/PillButton.h"
#include "ui/SettingsFixture.h"
#include "ui/SettingsHeader.h"
#include "ui/SettingsTabBar.h"
#include "ui/ThemedLabel.h"
#include "ui/WindowAccessNotice.h"
#include "ui/onboarding/OnboardingControls.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace corvane {
namespace {

class SettingsViewTest : public test::SettingsFixture {
 protected:
  // Both pointers are optional: without them the view has no window limits to report and no setup
  // to offer. The views share the fixture's store, so what one view saves is seen by the next.
  std::unique_ptr<SettingsView> makeView(const WindowList* windows = nullptr,
                                         WindowAccessSetup* windowAccess = nullptr) {
    return std::make_unique<SettingsView>(SettingsView::Services{
        store, engine, controller, notifications, platform.mainScheduler(), routes, windows, windowAccess});
  }
};

TEST_F(SettingsViewTest, PermissionScreenGatesTheMainLayout) {
  // Written straight into the field, since no view is listening yet. Once a view exists,
  // engine.set() is used, which also announces the change.
  engine.permission = false;
  auto view = makeView();
  view->show();
  EXPECT_TRUE(view->isShowingOnboarding());
  // The main layout is not merely hidden behind the permission screen: its header does not exist
  // yet, so callers must expect null here.
  EXPECT_EQ(view->header(), nullptr);
  // The tutorial needs the permission to open by itself.
  EXPECT_FALSE(view->showTutorialSheet());
  EXPECT_TRUE(view->pulseIndicator());

  // Granted while the screen is up: the main layout replaces it at once.
  engine.set(engine.permission, true);
  EXPECT_FALSE(view->isShowingOnboarding());
  ASSERT_NE(view->header(), nullptr);
  EXPECT_TRUE(view->banner()->isHidden());
}

TEST_F(SettingsViewTest, DismissingThePermissionScreenShowsTheBannerAndTheTutorialLater) {
  engine.permission = false;
  auto view = makeView();
  view->show();
  view->dismissOnboarding();
  EXPECT_FALSE(view->isShowingOnboarding());
  ASSERT_NE(view->banner(), nullptr);
  EXPECT_FALSE(view->banner()->isHidden());
  EXPECT_EQ(view->banner()->title(), QStringLiteral("Input Access Required"));
  EXPECT_FALSE(view->showTutorialSheet());
  // The two steps bracket a delay of 0.15 s: nothing at 0.149, open at 0.151. The tutorial thus
  // follows the dismissed screen and does not appear along with it.
  platform.advance(0.149);
  EXPECT_FALSE(view->showTutorialSheet());
  platform.advance(0.002);
  EXPECT_TRUE(view->showTutorialSheet());
  ASSERT_NE(view->tutorialOverlay(), nullptr);
}

TEST_F(SettingsViewTest, CompletedTutorialIsNotShownAutomatically) {
  store.hasCompletedQuickTutorial.set(true);
  engine.permission = false;
  auto view = makeView();
  view->show();
  view->dismissOnboarding();
  // One second is far beyond the 0.15 s delay, so a tutorial that was merely late would show up
  // here.
  platform.advance(1);
  EXPECT_FALSE(view->showTutorialSheet());
  // Explicit requests still show it.
  emit notifications.showQuickTutorial();
  EXPECT_TRUE(view->showTutorialSheet());
}

TEST_F(SettingsViewTest, FirstAppearanceWithPermissionOpensTheTutorial) {
  // The permission is there from the start, so the tutorial opens on show() itself and the clock
  // does not have to move.
  auto view = makeView();
  view->show();
  EXPECT_TRUE(view->showTutorialSheet());
  // A tap on the scrim finishes it.
  view->finishTutorial();
  EXPECT_FALSE(view->showTutorialSheet());
  // The finished state goes into the store, which is what stops the tutorial from opening by
  // itself in later views.
  EXPECT_TRUE(store.hasCompletedQuickTutorial());
}

TEST_F(SettingsViewTest, RepairFlagWinsOverTheTutorialFlagAtAppearance) {
  store.hasCompletedQuickTutorial.set(true);
  // The controller keeps such requests until a view appears. Each appearance takes one of them,
  // the repair sheet first, and leaves the other flag set so that it is not lost.
  controller.shouldPresentRepairSheet = true;
  controller.shouldPresentTutorialSheet = true;
  auto view = makeView();
  view->show();
  EXPECT_TRUE(view->showRepairSheet());
  ASSERT_NE(view->repairSheet(), nullptr);
  EXPECT_FALSE(controller.shouldPresentRepairSheet);
  EXPECT_TRUE(controller.shouldPresentTutorialSheet);
  EXPECT_FALSE(view->showTutorialSheet());
  view->setShowRepairSheet(false);

  // Shown again: now the tutorial flag is consumed.
  view->hide();
  // This is a second appearance of the same view. The tutorial opens although the store says it
  // was completed, because a flagged request counts as an explicit one.
  view->show();
  EXPECT_TRUE(view->showTutorialSheet());
  EXPECT_FALSE(controller.shouldPresentTutorialSheet);
}

TEST_F(SettingsViewTest, NotificationHandlers) {
  store.hasCompletedQuickTutorial.set(true);
  auto view = makeView();
  view->show();
  // A dismissal with no sheet open must do nothing.
  emit notifications.dismissAccessibilityRepairSheet();
  EXPECT_FALSE(view->showRepairSheet());
  emit notifications.showAccessibilityRepairSheet();
  EXPECT_TRUE(view->showRepairSheet());
  EXPECT_NE(view->repairSheet(), nullptr);
  emit notifications.dismissAccessibilityRepairSheet();
  EXPECT_FALSE(view->showRepairSheet());
  EXPECT_EQ(view->repairSheet(), nullptr);

  emit notifications.showQuickTutorial();
  // The second request arrives while the tutorial is open and must leave it open, not toggle it.
  emit notifications.showQuickTutorial();
  EXPECT_TRUE(view->showTutorialSheet());
}

TEST_F(SettingsViewTest, SheetClosingItselfClearsTheFlagAndDetailsOpensIt) {
  store.hasCompletedQuickTutorial.set(true);
  // The tripped breaker is what brings up the banner whose details button leads to the repair
  // sheet.
  engine.breakerTripped = true;
  auto view = makeView();
  view->show();
  view->banner()->detailsButton()->click();
  ASSERT_TRUE(view->showRepairSheet());
  // reject() is how a dialog closes itself, for example on Escape. The view did not start this, so
  // it has to notice and clear both its flag and its pointer; otherwise the sheet would count as
  // open and could not be asked for again.
  view->repairSheet()->reject();
  EXPECT_FALSE(view->showRepairSheet());
  EXPECT_EQ(view->repairSheet(), nullptr);
}

TEST_F(SettingsViewTest, TutorialDestinationNavigates) {
  auto view = makeView();
  view->show();
  ASSERT_TRUE(view->showTutorialSheet());
  // Leaving the tutorial for a destination also finishes it. An empty option means that part of
  // the selection is left alone, so the Settings subsection stays at general.
  view->navigateFromTutorial(SettingsTab::smart, SmartSubTab::gestures, std::nullopt);
  EXPECT_FALSE(view->showTutorialSheet());
  EXPECT_TRUE(store.hasCompletedQuickTutorial());
  EXPECT_EQ(store.selectedTab(), SettingsTab::smart);
  EXPECT_EQ(store.selectedSmartSubTab(), SmartSubTab::gestures);
  EXPECT_EQ(store.selectedSettingsSubsection(), SettingsSubsection::general);
  // Carries out pending deleteLater() calls, which would otherwise wait for an event loop. The
  // pane must still be the right one once replaced widgets are really gone.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(view->currentPaneTab(), SettingsTab::smart);

  // The other way round: the subsection changes and the Smart sub-tab keeps the gestures chosen
  // before.
  view->navigateFromTutorial(SettingsTab::settings, std::nullopt, SettingsSubsection::updates);
  EXPECT_EQ(store.selectedSmartSubTab(), SmartSubTab::gestures);
  EXPECT_EQ(store.selectedSettingsSubsection(), SettingsSubsection::updates);
}

TEST_F(SettingsViewTest, RoutesEveryTabIncludingTheHubToItsPane) {
  store.hasCompletedQuickTutorial.set(true);
  // Replaces the keyboard pane that the fixture registered. The object name lets the test
  // recognise that the view used this factory; the parent owns the new widget.
  routes.setPane(SettingsTab::keyboard, [](QWidget* parent) {
    auto* pane = new QWidget(parent);
    pane->setObjectName(QStringLiteral("registeredKeyboardPane"));
    return pane;
  });
  auto view = makeView();
  view->show();
  EXPECT_EQ(view->currentPane()->objectName(), QStringLiteral("scrollSettingsView"));
  // A request for the hub lands on the Plugins page of the Settings tab.
  store.selectedTab.set(SettingsTab::community);
  // The hub has no pane of its own. The view turns the request into the Settings tab and writes
  // the plugins subsection into the store, so a pane already built and one built now agree.
  EXPECT_EQ(view->currentPaneTab(), SettingsTab::settings);
  EXPECT_EQ(store.selectedSettingsSubsection(), SettingsSubsection::plugins);
  const auto* general = qobject_cast<GeneralSettingsView*>(view->currentPane());
  ASSERT_NE(general, nullptr);
  EXPECT_EQ(general->shownSubsection(), SettingsSubsection::plugins);
  store.selectedTab.set(SettingsTab::keyboard);
  EXPECT_EQ(view->currentPane()->objectName(), QStringLiteral("registeredKeyboardPane"));
  EXPECT_GE(view->minimumSize().width(), 640);
  EXPECT_GE(view->minimumSize().height(), 700);
}

// Where windows are out of reach, the tabs of the window features and of per-app settings
// say so in one line; the other tabs stay quiet.
TEST_F(SettingsViewTest, WindowFeatureTabsSayWhichWindowsAreOutOfReach) {
  store.hasCompletedQuickTutorial.set(true);
  const QString reason = QStringLiteral("On Wayland, only X11 apps' windows can be snapped & raised.");
  platform.simWindowList().setLimitation(reason);
  auto view = makeView(&platform.simWindowList());
  view->show();
  ThemedLabel* note = view->windowNote();
  ASSERT_NE(note, nullptr);
  // Walks through every tab with one view, so the note has to disappear again as well as appear.
  for (const SettingsTab tab : kAllSettingsTabs) {
    store.selectedTab.set(tab);
    const bool shown = tab == SettingsTab::smart || tab == SettingsTab::exception;
    EXPECT_EQ(note->isVisible(), shown) << toString(tab).toStdString();
    if (shown) {
      EXPECT_EQ(note->text(), reason);
    }
  }
  // The reason contains "&" and comes from outside the label, so it must be shown letter by letter
  // and not be read as markup.
  EXPECT_EQ(note->textFormat(), Qt::PlainText);

  // Once every window is in reach again, the next appearance says nothing.
  store.selectedTab.set(SettingsTab::smart);
  platform.simWindowList().setLimitation({});
  // The limitation is read again when the view appears. The Smart tab is selected, so a note that
  // was not refreshed would still be visible.
  view->appear();
  EXPECT_FALSE(note->isVisible());

  // Without a window list nothing is said.
  platform.simWindowList().setLimitation(reason);
  // The store still has the Smart tab selected and the limitation is set again, so the missing
  // window list is the one reason for silence.
  auto quiet = makeView();
  quiet->show();
  EXPECT_FALSE(quiet->windowNote()->isVisible());
}

// Where the desktop lacks something for the windows (GNOME's Shell extension), that line says
// so in place of the window list's and offers the button that sets it up.
TEST_F(SettingsViewTest, WindowFeatureTabsOfferToSetUpWhatTheDesktopLacks) {
  store.hasCompletedQuickTutorial.set(true);
  SimWindowAccessSetup& setup = platform.simWindowAccessSetup();
  // The window list has its own complaint as well, which lets the test see which of the two texts
  // wins at each stage.
  platform.simWindowList().setLimitation(QStringLiteral("GNOME Shell is not answering."));
  const QString missing = QStringLiteral("Snapping needs Corvane's GNOME Shell extension, which is not installed.");
  setup.script(missing, QStringLiteral("Install GNOME Shell Extension"), QStringLiteral("Copies it; log in again."));
  const QString relogin = QStringLiteral("Installed: log out and back in.");
  // The second argument is the line the setup reports after a successful request. It still counts
  // as something lacking, but offers no action.
  setup.setResult({true, QStringLiteral("Installed and turned on. Log out and back in.")}, relogin);
  auto view = makeView(&platform.simWindowList(), &setup);
  view->show();
  WindowAccessNotice* notice = view->windowAccessNotice();
  ASSERT_NE(notice, nullptr);

  // The Scroll tab comes first to show that notice and button stay away even though the setup has
  // something to offer.
  store.selectedTab.set(SettingsTab::scroll);
  EXPECT_FALSE(notice->isVisible()) << "only on the window features' tabs";
  EXPECT_FALSE(notice->actionButton()->isVisible());
  for (const SettingsTab tab : {SettingsTab::exception, SettingsTab::smart}) {
    store.selectedTab.set(tab);
    EXPECT_TRUE(view->windowNote()->isVisible()) << toString(tab).toStdString();
    EXPECT_EQ(view->windowNote()->text(), missing);
    ASSERT_TRUE(notice->actionButton()->isVisible());
    EXPECT_EQ(notice->actionButton()->text(), QStringLiteral("Install GNOME Shell Extension"));
    EXPECT_EQ(notice->actionDetail()->text(), QStringLiteral("Copies it; log in again."));
  }

  // One click makes one request. Its success replaces the missing line by the next step, so the
  // button goes, and the outcome stays hidden because it would say the same twice.
  notice->actionButton()->click();
  EXPECT_EQ(setup.requests(), 1);
  EXPECT_EQ(view->windowNote()->text(), relogin) << "the setup's next step wins over the window list's line";
  EXPECT_FALSE(notice->actionButton()->isVisible()) << "nothing left to press before the new login";
  EXPECT_FALSE(notice->outcome()->isVisible()) << "the note already says what comes next";

  // A failure is said in place, and the button stays for another try.
  setup.script(missing, QStringLiteral("Install GNOME Shell Extension"));
  setup.setResult({false, QStringLiteral("Could not create the folder /x.")});
  // The earlier success is undone by scripting the missing line again, which brings the button
  // back. After a failure that line still stands, so the message goes to the separate outcome
  // label, in orange.
  notice->actionButton()->click();
  EXPECT_EQ(notice->outcome()->text(), QStringLiteral("Could not create the folder /x."));
  EXPECT_EQ(notice->outcome()->effectiveColor(), SmoothTheme::orange());
  EXPECT_TRUE(notice->actionButton()->isVisible());

  // A success with nothing left to do is said as the outcome.
  setup.setResult({true, QStringLiteral("Turned on.")});
  // This result has no next step, so nothing is lacking afterwards. The note falls back to the
  // window list's text, and the green outcome is the one place where the success is told.
  notice->actionButton()->click();
  EXPECT_EQ(notice->outcome()->text(), QStringLiteral("Turned on."));
  EXPECT_EQ(notice->outcome()->effectiveColor(), SmoothTheme::green());

  // Once nothing is lacking, the window list's own line is what remains.
  EXPECT_EQ(view->windowNote()->text(), QStringLiteral("GNOME Shell is not answering."));
  EXPECT_FALSE(notice->actionButton()->isVisible());
}

TEST_F(SettingsViewTest, HeaderDotAndMasterSwitch) {
  store.hasCompletedQuickTutorial.set(true);
  engine.running = true;
  auto view = makeView();
  view->show();
  SettingsHeader* header = view->header();
  EXPECT_TRUE(header->isEngineActive());
  EXPECT_EQ(header->dotColor(), SmoothTheme::green());
  EXPECT_DOUBLE_EQ(header->dotScale(), 1.25);  // pulsing, animations off: the pulse's far end
  EXPECT_EQ(header->masterSwitch()->text(), QStringLiteral("ACTIVE"));
  EXPECT_EQ(header->subtitle(), QStringLiteral("Core Event Stream Active"));

  // The switch does two things: it stores the new state and tells the engine to stop. The
  // comparison with the whole call list also rules out a second or an earlier call.
  header->masterSwitch()->click();
  EXPECT_FALSE(store.isEnabled());
  EXPECT_EQ(engine.calls, QStringList{QStringLiteral("stop")});
  EXPECT_EQ(header->masterSwitch()->text(), QStringLiteral("PAUSED"));
  EXPECT_EQ(header->dotColor(), SmoothTheme::red());
  EXPECT_DOUBLE_EQ(header->dotScale(), 1.0);
  EXPECT_EQ(header->subtitle(), QStringLiteral("Core Event Stream Paused"));

  // On without the permission: the tap cannot start, so neither the switch nor the dot says active.
  engine.set(engine.permission, false);
  EXPECT_TRUE(view->isShowingOnboarding());
  view->dismissOnboarding();
  // Losing the permission replaced the main layout, and dismissing the screen built a new one. The
  // old header pointer must not be used any more.
  header = view->header();
  ASSERT_NE(header, nullptr);
  // The switch was off, so this click turns it on and asks the engine to start. The engine does
  // not run without the permission, so the header shows what is running and not what was wished
  // for: "Stopped" is on but not running, "Paused" is off.
  header->masterSwitch()->click();
  EXPECT_TRUE(store.isEnabled());
  EXPECT_EQ(engine.calls.last(), QStringLiteral("start"));
  EXPECT_EQ(header->masterSwitch()->text(), QStringLiteral("PAUSED"));
  EXPECT_EQ(header->dotColor(), SmoothTheme::red());
  EXPECT_EQ(header->subtitle(), QStringLiteral("Core Event Stream Stopped"));

  header->tutorialButton()->click();
  EXPECT_TRUE(view->showTutorialSheet());
}

TEST_F(SettingsViewTest, HeaderSubtitleSaysWhatTheEventStreamDoes) {
  // The subtitle looks at enabled first and then at running. The second and third case differ in
  // the permission alone and expect the same, so the permission has no say of its own. ACTIVE and
  // the green dot need both enabled and running; the last case shows that a running engine is not
  // enough while the switch is off.
  struct Case {
    const char* name;
    bool enabled, running, permission;
    const char* subtitle;
    const char* master;
    bool green;
  } cases[] = {
      {"on and running", true, true, true, "Core Event Stream Active", "ACTIVE", true},
      {"on, no input access", true, false, false, "Core Event Stream Stopped", "PAUSED", false},
      {"on, access but stopped", true, false, true, "Core Event Stream Stopped", "PAUSED", false},
      {"off", false, false, true, "Core Event Stream Paused", "PAUSED", false},
      {"off, no input access", false, false, false, "Core Event Stream Paused", "PAUSED", false},
      {"off while the tap still runs", false, true, true, "Core Event Stream Paused", "PAUSED", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SettingsHeader::subtitleFor(c.enabled, c.running), QString::fromUtf8(c.subtitle));
    // Each case gets its own engine, declared before the header that follows it. The store is
    // shared, so its value is set for each case before the header is built.
    test::FakeEngineStatus caseEngine;
    caseEngine.running = c.running;
    caseEngine.permission = c.permission;
    store.isEnabled.set(c.enabled);
    SettingsHeader header(store, caseEngine);
    EXPECT_EQ(header.subtitle(), QString::fromUtf8(c.subtitle));
    EXPECT_EQ(header.masterSwitch()->text(), QString::fromUtf8(c.master));
    EXPECT_EQ(header.dotColor(), c.green ? SmoothTheme::green() : SmoothTheme::red());
    // A change of the engine alone reaches the line.
    caseEngine.set(caseEngine.running, !c.running);
    EXPECT_EQ(header.subtitle(), SettingsHeader::subtitleFor(c.enabled, !c.running));
  }
}

TEST_F(SettingsViewTest, TabBarListsEightTabsAndHighlightsSettingsForTheHub) {
  store.hasCompletedQuickTutorial.set(true);
  auto view = makeView();
  // The tab buttons need a real size and layout, since their geometry is compared with the
  // indicator further down.
  view->resize(700, 750);
  view->show();
  SettingsTabBar* bar = view->tabBar();
  // The order counts, as it is the order on screen. The community tab is absent, because the hub
  // is reached through Settings.
  const QList<SettingsTab> expected{SettingsTab::scroll,    SettingsTab::mouse,   SettingsTab::buttons,
                                    SettingsTab::devices,   SettingsTab::smart,   SettingsTab::keyboard,
                                    SettingsTab::exception, SettingsTab::settings};
  EXPECT_EQ(bar->tabs(), expected);
  EXPECT_EQ(SettingsTabBar::title(SettingsTab::exception), QStringLiteral("Exceptions"));
  EXPECT_TRUE(bar->isHighlighted(SettingsTab::scroll));

  store.selectedTab.set(SettingsTab::community);
  EXPECT_TRUE(bar->isHighlighted(SettingsTab::settings));
  // The fixture turns animations off, so the indicator is already at its target and needs no time
  // to slide there.
  EXPECT_EQ(bar->indicatorRect(), QRectF(bar->button(SettingsTab::settings)->geometry()));

  // Clicking the highlighted button must move the selection to Settings proper, although the bar
  // looked the same for the hub.
  static_cast<QAbstractButton*>(bar->button(SettingsTab::settings))->click();
  EXPECT_EQ(store.selectedTab(), SettingsTab::settings);
  EXPECT_EQ(view->currentPaneTab(), SettingsTab::settings);
  static_cast<QAbstractButton*>(bar->button(SettingsTab::devices))->click();
  EXPECT_EQ(store.selectedTab(), SettingsTab::devices);
  EXPECT_EQ(bar->indicatorRect(), QRectF(bar->button(SettingsTab::devices)->geometry()));
}

TEST_F(SettingsViewTest, EvenAnUnregisteredPermissionScreenLeadsOn) {
  engine.permission = false;
  // Nothing is registered in these routes, so the view has to fall back to a plain page of its
  // own. They are declared before the view and therefore outlive it.
  SettingsRoutes bare;
  SettingsView view(
      SettingsView::Services{store, engine, controller, notifications, platform.mainScheduler(), bare});
  view.show();
  ASSERT_TRUE(view.isShowingOnboarding());
  // The fallback page is found by the object name of its button. That button must lead to the main
  // layout, or a user without the permission would be stuck on this page.
  auto* next = view.findChild<QPushButton*>(QStringLiteral("plainPageContinue"));
  ASSERT_NE(next, nullptr);
  next->click();
  EXPECT_FALSE(view.isShowingOnboarding());
  EXPECT_NE(view.tabBar(), nullptr);
}

}  // namespace
}  // namespace corvane
