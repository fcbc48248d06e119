/*
 * Checks what the first-run screen shows and offers in each controller phase, and how SettingsView
 * swaps that screen for the tabs. Some tests lay a view over a controller of their own; others go
 * through makeRoot(), where the root view decides which to show. Clicks travel from the view's
 * buttons to the controller and on to the fake engine, and a grant comes back once the simulated
 * clock passes a 0.25 s poll tick. Controllers are declared before their views, so a view is
 * destroyed before the controller it refers to.
 */
#include "ui/onboarding/OnboardingPermissionView.h"

#include "ui/HealthBanner.h"
#include "ui/ScreenshotSupport.h"
#include "ui/SmoothTheme.h"
#include "ui/SettingsFixture.h"
#include "ui/SettingsView.h"
#include "ui/SymbolIcons.h"
#include "ui/SymbolLabel.h"
#include "ui/WindowAccessNotice.h"
#include "ui/onboarding/OnboardingController.h"
#include "ui/onboarding/OnboardingControls.h"

#include <QApplication>
#include <QLabel>
#include <QShowEvent>
#include <QVariantAnimation>
#include <QtTest/qtestspontaneevent.h>

namespace corvane {
namespace {

using Phase = OnboardingController::Phase;

// Adds the missing permission and a few helpers to the shared settings fixture, whose engine,
// platform, store and notifications the tests script directly.
class OnboardingPermissionViewTest : public test::SettingsFixture {
 protected:
  OnboardingPermissionViewTest() { engine.permission = false; }

  // The root view works on the fixture's own objects, so a test scripts the engine and sees the
  // result in the window. The caller owns the view and drops it before the fixture goes.
  std::unique_ptr<SettingsView> makeRoot() {
    return std::make_unique<SettingsView>(
        SettingsView::Services{store, engine, controller, notifications, platform.mainScheduler(), routes});
  }
  // Null while the root shows the tabs. The root owns the result and may replace it when the
  // permission changes, so look it up again after such a change.
  static OnboardingPermissionView* screen(const SettingsView& root) {
    return root.findChild<OnboardingPermissionView*>();
  }
  // Qt carries out deleteLater() from an event loop, and these tests run none. Without this call a
  // replaced screen would still be found among the root's children.
  static void flushDeletes() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

// A show event that reaches the closed screen must not start its pulse: it would wake the program
// 60 times a second with nothing on screen.
TEST_F(OnboardingPermissionViewTest, ThePulseRunsOnlyWhileTheScreenIsShown) {
  // The switch is shared by the whole process, so its old value is kept and put back on the last
  // line.
  const bool animations = SmoothTheme::animationsEnabled();
  SmoothTheme::setAnimationsEnabled(true);
  OnboardingController ctl({engine, platform.mainScheduler(), notifications}, [] {});
  OnboardingPermissionView view(ctl);
  // Qt uses a negative loop count for an endless animation, which is how the pulse is told apart
  // from one-off transitions that may also be running.
  auto running = [&] {
    for (QVariantAnimation* animation : view.findChildren<QVariantAnimation*>())
      if (animation->state() == QAbstractAnimation::Running && animation->loopCount() < 0) return true;
    return false;
  };
  view.resize(700, 750);
  view.show();
  EXPECT_TRUE(running());
  view.hide();
  EXPECT_FALSE(running());
  QShowEvent late;
  // Marks the event as coming from the window system; one built in code counts as the program's
  // own. sendEvent() then delivers it straight to the hidden view.
  QSpontaneKeyEvent::setSpontaneous(&late);
  QApplication::sendEvent(&view, &late);
  EXPECT_FALSE(running()) << "a closed screen runs no animation timer";
  // Started behind a closed screen by whatever ordering of events, it stops at its next frame.
  for (QVariantAnimation* animation : view.findChildren<QVariantAnimation*>())
    if (animation->loopCount() < 0) {
      animation->start();
      // Moves the animation on by hand to produce a frame without waiting in real time. That frame
      // must notice the hidden view and stop the pulse.
      animation->setCurrentTime(100);
    }
  EXPECT_FALSE(running());
  // Stopping must not be final: a regular show brings the pulse back.
  view.show();
  EXPECT_TRUE(running());
  SmoothTheme::setAnimationsEnabled(animations);
}

TEST_F(OnboardingPermissionViewTest, EachPhaseShowsItsStatusAndWayOn) {
  // The screen says what the grant gives, in the system's words.
  engine.grantDescription = QStringLiteral("Lets the user read the mice. Keyboards stay closed to programs.");
  int dismissals = 0;
  OnboardingController ctl({engine, platform.mainScheduler(), notifications}, [&] { ++dismissals; });
  OnboardingPermissionView view(ctl);
  bool describesTheGrant = false;
  for (QLabel* label : view.findChildren<QLabel*>())
    describesTheGrant |= label->text() == engine.grantDescription;
  EXPECT_TRUE(describesTheGrant);
  view.resize(700, 750);
  view.show();
  EXPECT_TRUE(ctl.isPolling()) << "appearing starts the wait";
  EXPECT_EQ(view.statusTitle(), QStringLiteral("Permission Not Granted"));
  EXPECT_EQ(view.pillText(), QStringLiteral("REQUIRED"));
  EXPECT_FALSE(view.grantButton()->isHidden());
  EXPECT_FALSE(view.continueButton()->isHidden());
  // isVisibleTo() also takes parents between the button and the view into account, while
  // isHidden() looks at the widget's own flag alone.
  EXPECT_FALSE(view.getStartedButton()->isVisibleTo(&view));
  EXPECT_DOUBLE_EQ(view.pulse(), 1.0) << "animations off: the pulse's far end";

  view.grantButton()->click();
  EXPECT_EQ(ctl.phase(), Phase::requested);
  EXPECT_EQ(view.statusTitle(), QStringLiteral("Waiting for Input Access..."));
  EXPECT_EQ(view.pillText(), QStringLiteral("LIVE"));
  EXPECT_TRUE(view.statusSubtitle().contains(OnboardingController::appName()));

  engine.trusted = true;
  // One poll interval: the tick finds the trust, starts the engine and moves the controller to
  // granted.
  platform.advance(0.25);
  EXPECT_EQ(view.statusTitle(), QStringLiteral("Permission Granted"));
  EXPECT_TRUE(view.pillText().isEmpty());
  EXPECT_TRUE(view.grantButton()->isHidden());
  EXPECT_TRUE(view.continueButton()->isHidden()) << "no \"Continue anyway\" once granted";
  EXPECT_TRUE(view.getStartedButton()->isVisibleTo(&view));
  view.getStartedButton()->click();
  // The press hands back at once but does not cancel the timer set by the grant, so the same
  // callback runs again 1.2 s later. A host has to accept two calls.
  EXPECT_EQ(dismissals, 1);
  platform.advance(1.2);
  EXPECT_EQ(dismissals, 2) << "the delayed hand-back still comes";
}

// A grant or repair that starts nothing leaves no "waiting" behind: the screen says so and sends
// the user to the steps by hand, and still notices access given that way.
TEST_F(OnboardingPermissionViewTest, AGrantThatCouldNotStartIsNotShownAsWaiting) {
  // Makes the request report that nothing opened, which turns the press below into
  // setupUnavailable instead of requested.
  engine.requestOpens = false;
  OnboardingController ctl({engine, platform.mainScheduler(), notifications}, [] {});
  OnboardingPermissionView view(ctl);
  view.resize(700, 750);
  view.show();
  EXPECT_EQ(view.stepOneText(), QStringLiteral("Click the Grant Input Access button below."));
  view.grantButton()->click();
  EXPECT_EQ(view.statusTitle(), QStringLiteral("Access Setup Could Not Start"));
  EXPECT_EQ(view.pillText(), QStringLiteral("REQUIRED"));
  EXPECT_NE(view.statusTitle(), QStringLiteral("Waiting for Input Access..."));
  EXPECT_EQ(view.stepOneText(), QStringLiteral("The access setup could not be started here."));
  EXPECT_TRUE(view.statusSubtitle().contains(QStringLiteral("Follow step 2 by hand")));

  // No further press is needed: the wait goes on behind the failure text, and its next tick finds
  // the access.
  engine.trusted = true;
  platform.advance(0.25);
  EXPECT_EQ(view.statusTitle(), QStringLiteral("Permission Granted"));
}

// Other applications' windows are asked for on the same screen, only where the desktop lacks
// something for them (on GNOME: Corvane's Shell extension); elsewhere the card never shows.
TEST_F(OnboardingPermissionViewTest, OffersWindowAccessOnlyWhileTheDesktopLacksIt) {
  SimWindowAccessSetup& setup = platform.simWindowAccessSetup();
  {
    // The fourth service, the window-access setup, is left out here, so there is nothing to ask
    // and the card stays hidden.
    OnboardingController ctl({engine, platform.mainScheduler(), notifications}, {});
    OnboardingPermissionView view(ctl);
    view.show();
    EXPECT_TRUE(view.windowAccessCard()->isHidden()) << "no setup given";
  }
  OnboardingController ctl({engine, platform.mainScheduler(), notifications, &setup}, {});
  OnboardingPermissionView view(ctl);
  view.resize(700, 750);
  view.show();
  EXPECT_TRUE(view.windowAccessCard()->isHidden()) << "nothing lacking";

  const QString missing = QStringLiteral("Snapping needs Corvane's GNOME Shell extension, which is not installed.");
  // Scripted after the view is on screen: the card has to appear by itself, without the view being
  // rebuilt.
  setup.script(missing, QStringLiteral("Install GNOME Shell Extension"),
               QStringLiteral("Copies it into your extensions folder; log out and back in after."));
  ASSERT_TRUE(view.windowAccessCard()->isVisible());
  WindowAccessNotice* notice = view.windowAccessNotice();
  EXPECT_EQ(notice->note()->text(), missing);
  ASSERT_TRUE(notice->actionButton()->isVisible());
  EXPECT_EQ(notice->actionButton()->text(), QStringLiteral("Install GNOME Shell Extension"));
  EXPECT_TRUE(notice->actionDetail()->isVisible()) << "what the button does is said before it is pressed";
  EXPECT_EQ(setup.requests(), 0) << "nothing is installed without the user's press";

  // The first argument is the outcome of the press, the second the note that stands afterwards.
  // The card then shows the note in place of the missing-extension text, and the button goes
  // because no press is left to make.
  setup.setResult({true, QStringLiteral("Installed and turned on. Log out and back in.")},
                  QStringLiteral("Installed: log out and back in."));
  notice->actionButton()->click();
  EXPECT_EQ(setup.requests(), 1);
  EXPECT_TRUE(view.windowAccessCard()->isVisible()) << "the next step stays in sight";
  EXPECT_EQ(notice->note()->text(), QStringLiteral("Installed: log out and back in."));
  EXPECT_FALSE(notice->actionButton()->isVisible());

  // A failure is said on the card, with the button for another try.
  setup.script(missing, QStringLiteral("Install GNOME Shell Extension"));
  setup.setResult({false, QStringLiteral("Could not create the folder /x.")});
  notice->actionButton()->click();
  EXPECT_EQ(notice->outcome()->text(), QStringLiteral("Could not create the folder /x."));
  EXPECT_TRUE(notice->outcome()->isVisible());
  EXPECT_TRUE(notice->actionButton()->isVisible());
}

TEST_F(OnboardingPermissionViewTest, WithoutAHostCallbackThereIsNoContinueAndGetStartedDoesNothing) {
  // The empty braces are an empty callback. Calling an empty std::function throws, so each way of
  // handing back has to test for it first.
  OnboardingController ctl({engine, platform.mainScheduler(), notifications}, {});
  OnboardingPermissionView view(ctl);
  view.show();
  // With no host to go on to, the button would lead nowhere, so it is not offered.
  EXPECT_TRUE(view.continueButton()->isHidden());
  engine.trusted = true;
  platform.advance(0.25);
  ASSERT_TRUE(view.getStartedButton()->isVisibleTo(&view));
  view.getStartedButton()->click();
  // Runs past the 1.2 s delay, so the timed hand-back meets the empty callback as well as the
  // button press above.
  platform.advance(2);
  EXPECT_EQ(ctl.phase(), Phase::granted);
}

TEST_F(OnboardingPermissionViewTest, AStoppedEngineOffersTheRepairSheetAndContinue) {
  OnboardingController ctl({engine, platform.mainScheduler(), notifications}, [] {});
  OnboardingPermissionView view(ctl);
  view.show();
  engine.trusted = true;
  // With trust found and the start refused, the tick ends in notStarted.
  engine.startFails = true;
  platform.advance(0.25);
  EXPECT_EQ(view.statusTitle(), QStringLiteral("Engine Could Not Start"));
  EXPECT_FALSE(view.repairSheetButton()->isHidden());
  EXPECT_FALSE(view.getStartedButton()->isVisibleTo(&view));
  // No hand-back comes by itself from a stopped engine, so this button remains the way to the
  // tabs.
  EXPECT_FALSE(view.continueButton()->isHidden());
  int sheets = 0;
  QObject::connect(&notifications, &AppNotifications::showAccessibilityRepairSheet, [&] { ++sheets; });
  view.repairSheetButton()->click();
  EXPECT_EQ(sheets, 1);
  // A second, separate route: the link runs the one-click fix on the engine, while the button
  // above asks through the notifications for the sheet.
  view.repairLink()->click();
  EXPECT_TRUE(engine.calls.contains(QStringLiteral("performOneClickFix")));
}

TEST_F(OnboardingPermissionViewTest, TheRootViewDropsTheScreenOnTheGrantAndTheControllerStillHandsBack) {
  // Trusted before the window appears, so the first tick at 0.25 s finds the grant. The hand-back
  // follows at 1.45 s and the tutorial at 1.6 s.
  engine.trusted = true;
  auto root = makeRoot();
  root->show();
  ASSERT_TRUE(root->isShowingOnboarding());
  ASSERT_NE(screen(*root), nullptr);
  platform.advance(0.25);
  // The permission arrived: the main column replaces the screen at once.
  EXPECT_FALSE(root->isShowingOnboarding());
  // The dropped screen remains a child of the root until its deferred deletion runs.
  flushDeletes();
  EXPECT_EQ(screen(*root), nullptr);
  // The permission alone took the screen away; the hand-back is a separate step, still pending in
  // the controller, which therefore has to outlive its view.
  EXPECT_FALSE(root->hasDismissedOnboarding());
  platform.advance(1.2);
  EXPECT_TRUE(root->hasDismissedOnboarding());
  EXPECT_FALSE(root->showTutorialSheet());
  // The tutorial waits a further 0.15 s after the hand-back, so the check just before this line
  // still finds it closed.
  platform.advance(0.15);
  EXPECT_TRUE(root->showTutorialSheet()) << "the tutorial follows the hand-back";
  EXPECT_EQ(engine.calls.count(QStringLiteral("start")), 1);
}

TEST_F(OnboardingPermissionViewTest, ContinueAnywayReachesTheTabsAndALaterGrantStillCounts) {
  store.hasCompletedQuickTutorial.set(true);
  auto root = makeRoot();
  root->show();
  OnboardingPermissionView* view = screen(*root);
  ASSERT_NE(view, nullptr);
  view->continueButton()->click();
  EXPECT_FALSE(root->isShowingOnboarding());
  ASSERT_NE(root->tabBar(), nullptr);
  ASSERT_NE(root->banner(), nullptr);
  EXPECT_FALSE(root->banner()->isHidden());

  engine.trusted = true;
  // The screen has gone but the poll has not: its next tick starts the engine, and the banner
  // hides with the permission.
  platform.advance(0.25);
  EXPECT_TRUE(engine.running);
  EXPECT_TRUE(root->banner()->isHidden());
}

TEST_F(OnboardingPermissionViewTest, ARebuiltScreenShowsTheSameController) {
  auto root = makeRoot();
  root->show();
  OnboardingPermissionView* first = screen(*root);
  ASSERT_NE(first, nullptr);
  first->grantButton()->click();
  // Taken before the first screen is deleted, so the controller's address can be compared with the
  // new screen's later on.
  OnboardingController* ctl = &first->controller();
  // The permission comes and goes again before the hand-back: a new screen, the same state.
  engine.set(engine.permission, true);
  engine.set(engine.permission, false);
  // Needed before the next search, which could otherwise return the old screen while it awaits
  // deletion.
  flushDeletes();
  OnboardingPermissionView* second = screen(*root);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(&second->controller(), ctl);
  // The press was made on the first screen; that the second still says "Waiting" shows the phase
  // is kept in the controller and not in the view.
  EXPECT_EQ(second->statusTitle(), QStringLiteral("Waiting for Input Access..."));
}

TEST_F(OnboardingPermissionViewTest, RendersLightAndDarkWithEverySymbolAndNothingCut) {
  struct Case {
    const char* file;
    bool dark;
    Phase phase;
    bool windowAccessLacking = false;  // e.g. GNOME without Corvane's Shell extension
  };
  for (const Case& c : {Case{"onboarding-light.png", false, Phase::notRequested},
                        Case{"onboarding-dark-waiting.png", true, Phase::requested},
                        Case{"onboarding-granted-light.png", false, Phase::granted},
                        Case{"onboarding-not-started-dark.png", true, Phase::notStarted},
                        Case{"onboarding-setup-unavailable-light.png", false, Phase::setupUnavailable},
                        Case{"onboarding-window-access-dark.png", true, Phase::notRequested, true}}) {
    SCOPED_TRACE(c.file);
    SimPlatform sim;
    test::FakeEngineStatus eng{&sim.mainScheduler()};
    eng.permission = false;
    if (c.windowAccessLacking)
      sim.simWindowAccessSetup().script(
          QStringLiteral("Snapping, raising and per-app settings need Corvane's GNOME Shell extension, which is not "
                         "installed."),
          QStringLiteral("Install GNOME Shell Extension"),
          QStringLiteral("Copies \"Corvane window access\" into your GNOME Shell extensions folder and turns it on. "
                         "GNOME Shell loads a newly installed extension after you log out and back in."));
    OnboardingController ctl({eng, sim.mainScheduler(), notifications, &sim.simWindowAccessSetup()}, [] {});
    QWidget window;
    window.resize(700, 750);
    // Set before the view is created, so that it is built with the dark colours already in place.
    if (c.dark) window.setPalette(test::darkPalette(window.palette()));
    // The window owns the view and is declared after ctl, so both widgets are gone before the
    // controller is.
    auto* view = new OnboardingPermissionView(ctl, &window);
    view->resize(window.size());
    window.show();
    // These lines bring the real controller to the wanted phase, as nothing sets a phase directly.
    // For notStarted the press opens the request, then trust arrives, the start fails and one tick
    // reports it; for setupUnavailable the press alone is enough.
    eng.requestOpens = c.phase != Phase::setupUnavailable;
    if (c.phase != Phase::notRequested) view->grantButton()->click();
    if (c.phase == Phase::granted || c.phase == Phase::notStarted) {
      eng.trusted = true;
      eng.startFails = c.phase == Phase::notStarted;
      sim.advance(0.25);
    }
    // Lets pending layout and paint events run, so that the clipping check and the picture see the
    // final geometry.
    QApplication::processEvents();
    // Stops the test before a picture of the wrong phase is saved under this case's file name.
    ASSERT_EQ(ctl.phase(), c.phase);
    for (SymbolLabel* symbol : window.findChildren<SymbolLabel*>()) {
      if (symbol->isVisible()) {
        EXPECT_TRUE(SymbolIcons::resolves(symbol->symbol())) << symbol->symbol().toStdString();
      }
    }
    for (FilledButton* button : window.findChildren<FilledButton*>()) {
      // An empty name means a button without an icon, which has nothing to resolve.
      if (!button->symbol().isEmpty()) {
        EXPECT_TRUE(SymbolIcons::resolves(button->symbol()));
      }
    }
    test::expectNothingClipped(&window);
    test::saveScreenshot(&window, QString::fromLatin1(c.file));
  }
}

}  // namespace
}  // namespace corvane
