/*
 * Drives OnboardingController through its phases on a simulated clock, so its waits cost no real
 * time. A test scripts the fake engine (whether trust is there, whether a request opens anything,
 * whether a start fails), advances the clock, then reads the phase, the engine's call log and the
 * times at which the host's dismiss callback ran. Either appear() or requestAccess() begins a
 * poll; a tick that finds trust starts the engine, and a successful start schedules the hand-back
 * 1.2 s later. The script has to be set before the advance that should notice it.
 */
#include "ui/onboarding/OnboardingController.h"

#include "model/AppNotifications.h"
#include "platform/sim/SimPlatform.h"
#include "ui/FakeEngineStatus.h"
#include "ui/SmoothTheme.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

namespace corvane {
namespace {

using Phase = OnboardingController::Phase;

// The first-run screen's controller on the simulated clock, with a scripted engine that shares
// the engine's real one-poll wait.
class OnboardingControllerTest : public ::testing::Test {
 protected:
  OnboardingControllerTest() {
    // Without this the engine would not stand for a first run: the tests begin with access missing
    // and let the controller find it.
    engine.permission = false;
    controller = std::make_unique<OnboardingController>(
        OnboardingController::Services{engine, platform.mainScheduler(), notifications},
        [this] { dismissals.push_back(platform.clock().now()); });
  }
  // Counts the "start" entries in the fake's call log, so a start made by the test itself counts
  // as much as one made by the controller.
  int starts() const { return int(engine.calls.count(QStringLiteral("start"))); }

  // The order of these members matters. The engine takes the address of the platform's scheduler
  // and the controller refers to all the others, so the controller comes last and is destroyed
  // first.
  SimPlatform platform;
  AppNotifications notifications;
  test::FakeEngineStatus engine{&platform.mainScheduler()};
  std::vector<double> dismissals;
  std::unique_ptr<OnboardingController> controller;
};

TEST_F(OnboardingControllerTest, AlreadyTrustedAtAppearanceIsHandledOnTheFirstTick) {
  engine.trusted = true;  // the engine's flag has not caught up yet
  const double shownAt = platform.clock().now();
  controller->appear();
  // The steps are binary fractions, so they add up without rounding: 0.1875 stops short of the
  // first tick and 0.1875 + 0.0625 lands exactly on 0.25.
  platform.advance(0.1875);
  EXPECT_EQ(controller->phase(), Phase::notRequested);
  EXPECT_EQ(starts(), 0);
  platform.advance(0.0625);  // 250 ms
  EXPECT_EQ(controller->phase(), Phase::granted);
  EXPECT_EQ(starts(), 1);
  EXPECT_TRUE(engine.permission);
  EXPECT_TRUE(engine.running);
  // Now at 0.25 + 1.1875 = 1.4375 s, just before the hand-back due at 1.45 s; the next step goes
  // to 1.5 s and passes it.
  platform.advance(1.1875);
  EXPECT_TRUE(dismissals.empty());
  platform.advance(0.0625);
  ASSERT_EQ(dismissals.size(), 1u);
  // The callback reads the clock while it runs, so the recorded time is the due time, 1.45 s after
  // appearing, and not the 1.5 s where the advance ends.
  EXPECT_NEAR(dismissals[0] - shownAt, 0.25 + 1.2, 1e-9);
  // Long enough for a repeated tick or a second timer to show itself as an extra start or
  // hand-back.
  platform.advance(10);
  EXPECT_EQ(dismissals.size(), 1u);
  EXPECT_EQ(starts(), 1);
}

TEST_F(OnboardingControllerTest, PollAndRestoredNotificationHandleTheGrantOnce) {
  struct Case {
    const char* name;
    bool notificationFirst;
  };
  for (const Case& c : {Case{"notification first", true}, Case{"poll first", false}}) {
    SCOPED_TRACE(c.name);
    // A new clock and engine for each case keep the counts apart. The notifications object is the
    // fixture's, and its own controller works on another engine, so it cannot add to eng.calls or
    // dismissed.
    SimPlatform sim;
    test::FakeEngineStatus eng{&sim.mainScheduler()};
    eng.permission = false;
    std::vector<double> dismissed;
    OnboardingController ctl({eng, sim.mainScheduler(), notifications},
                             [&] { dismissed.push_back(sim.clock().now()); });
    ctl.appear();
    sim.advance(1);
    eng.trusted = true;
    if (c.notificationFirst) {
      // The engine restarted the tap itself, then told everyone.
      eng.permission = true;
      eng.start();
      emit notifications.accessibilityPermissionRestored();
    }
    // One poll interval. In the "poll first" case this tick starts the engine, and the signal on
    // the next line then arrives for a grant already handled.
    sim.advance(0.25);
    if (!c.notificationFirst) emit notifications.accessibilityPermissionRestored();
    EXPECT_EQ(ctl.phase(), Phase::granted);
    // The single entry has a different source in each case: the test's own eng.start() when the
    // notification comes first, the controller's tick when the poll does. A second entry would
    // mean the grant was handled twice.
    EXPECT_EQ(eng.calls.count(QStringLiteral("start")), 1);
    sim.advance(5);
    EXPECT_EQ(dismissed.size(), 1u);
  }
}

TEST_F(OnboardingControllerTest, ContinueAnywayThenALaterGrantStartsTheEngineAndHandsBackAgain) {
  controller->appear();
  // Hands back at once, with no clock step, and leaves the phase machinery and the poll alive.
  controller->dismiss();
  EXPECT_EQ(dismissals.size(), 1u);
  platform.advance(60);
  EXPECT_TRUE(controller->isPolling()) << "the wait outlives the screen";
  EXPECT_EQ(starts(), 0);

  engine.trusted = true;
  const double grantedAt = platform.clock().now();
  // The grant came at 60 s, right on a tick that had already run, so noticing it takes a full
  // interval. That gives the longest delay, 0.25 + 1.2 s.
  platform.advance(0.25);
  EXPECT_TRUE(engine.running);
  platform.advance(1.2);
  ASSERT_EQ(dismissals.size(), 2u);
  EXPECT_NEAR(dismissals[1] - grantedAt, 0.25 + 1.2, 1e-9);
}

TEST_F(OnboardingControllerTest, AnEngineThatCannotStartIsSaidAndNotHandedBack) {
  // Trust is present but the start fails, which must lead to notStarted and not to granted.
  engine.trusted = true;
  engine.startFails = true;
  controller->appear();
  platform.advance(0.25);
  EXPECT_EQ(controller->phase(), Phase::notStarted);
  EXPECT_EQ(OnboardingController::statusTitle(controller->phase()), QStringLiteral("Engine Could Not Start"));
  // The granted text speaks of streaming; a stopped engine must not borrow it.
  EXPECT_FALSE(OnboardingController::statusSubtitle(controller->phase(), QStringLiteral("Corvane"), false)
                   .contains(QStringLiteral("streaming")));
  platform.advance(5);
  EXPECT_TRUE(dismissals.empty()) << "no \"connected\" hand-back while the engine is stopped";

  // The way on is the repair sheet.
  int sheetRequests = 0;
  QObject::connect(&notifications, &AppNotifications::showAccessibilityRepairSheet, [&] { ++sheetRequests; });
  controller->openRepairSheet();
  EXPECT_EQ(sheetRequests, 1);

  // Repaired later: the screen turns green and hands back as it would have.
  engine.startFails = false;
  engine.permission = true;
  engine.start();
  // No clock step comes before this check: the controller follows the engine's own change here and
  // does not need a poll tick.
  EXPECT_EQ(controller->phase(), Phase::granted);
  platform.advance(1.2);
  EXPECT_EQ(dismissals.size(), 1u);
}

TEST_F(OnboardingControllerTest, TenGrantPressesLeaveOnePoll) {
  controller->appear();
  for (int i = 0; i < 10; ++i) controller->requestAccess();
  // Every press reaches the engine, yet the checks below find one waiter and one scheduled task,
  // so repeated presses join the running wait and do not stack timers.
  EXPECT_EQ(engine.calls.count(QStringLiteral("requestAccessibilityPermission")), 10);
  ASSERT_NE(engine.poll, nullptr);
  EXPECT_TRUE(engine.poll->isPolling());
  EXPECT_EQ(engine.poll->waiterCount(), 1);
  EXPECT_DOUBLE_EQ(engine.poll->interval(), OnboardingController::kPollInterval);
  EXPECT_EQ(platform.simMainScheduler().pendingTasks(), 1);
  EXPECT_EQ(controller->phase(), Phase::requested);

  // The poll ends with the window that asked.
  controller.reset();
  // The poll object is still reachable through the engine after the controller has gone; what ends
  // is the waiting, and the pending tasks fall from 1 to 0.
  EXPECT_FALSE(engine.poll->isPolling());
  EXPECT_EQ(platform.simMainScheduler().pendingTasks(), 0);
}

TEST_F(OnboardingControllerTest, AGrantThatOpensNothingSendsTheUserToTheStepsByHand) {
  engine.requestOpens = false;
  // There is no appear() before this, so the poll seen further down was begun by the request
  // itself, even though the request opened nothing.
  controller->requestAccess();
  EXPECT_TRUE(controller->grantUnavailable());
  // Not "waiting": nothing was started that could be waited for.
  EXPECT_EQ(controller->phase(), Phase::setupUnavailable);
  EXPECT_EQ(OnboardingController::stepOneLine(controller->phase()),
            QStringLiteral("The access setup could not be started here."));
  EXPECT_TRUE(controller->isPolling()) << "access given by hand is still noticed";
  EXPECT_TRUE(OnboardingController::statusSubtitle(Phase::setupUnavailable, QStringLiteral("Corvane"), true)
                  .contains(QStringLiteral("Follow step 2 by hand")));
  engine.requestOpens = true;
  controller->requestAccess();
  EXPECT_FALSE(controller->grantUnavailable());
  EXPECT_EQ(controller->phase(), Phase::requested);
}

TEST_F(OnboardingControllerTest, RepairRunsTheOneClickFixWithoutCompletion) {
  controller->repair();
  // Compares the whole log, so a start or a permission request slipped in beside the fix would
  // fail too.
  EXPECT_EQ(engine.calls, QStringList{QStringLiteral("performOneClickFix")});
  EXPECT_FALSE(static_cast<bool>(engine.fixCompletion));
  EXPECT_EQ(controller->phase(), Phase::notRequested);
}

TEST_F(OnboardingControllerTest, ARepairThatStartsNothingSaysSoAtOnce) {
  engine.repairLaunches = false;
  int changes = 0;
  QObject::connect(controller.get(), &OnboardingController::changed, [&] { ++changes; });
  controller->repair();
  // Exactly one signal, sent before repair() returns; a view that redraws on changed() shows the
  // failure without waiting for a tick.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(controller->phase(), Phase::setupUnavailable);
}

TEST_F(OnboardingControllerTest, StatusTexts) {
  struct Case {
    Phase phase;
    const char* title;
    QColor color;
  };
  const Case cases[] = {
      {Phase::notRequested, "Permission Not Granted", SmoothTheme::orange()},
      {Phase::requested, "Waiting for Input Access...", SmoothTheme::cyan()},
      {Phase::setupUnavailable, "Access Setup Could Not Start", SmoothTheme::orange()},
      {Phase::granted, "Permission Granted", SmoothTheme::green()},
      {Phase::notStarted, "Engine Could Not Start", SmoothTheme::orange()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OnboardingController::statusTitle(c.phase), QString::fromUtf8(c.title));
    EXPECT_EQ(OnboardingController::statusColor(c.phase), c.color) << c.title;
  }
  // Only the waiting text names the program by its display name; the others name the product.
  const QString name = QStringLiteral("Corvane Nightly");
  // The name used here differs from the plain product name, so a text that wrongly inserted it
  // would no longer match the literal strings below.
  EXPECT_TRUE(OnboardingController::statusSubtitle(Phase::requested, name, false).contains(name));
  EXPECT_EQ(OnboardingController::statusSubtitle(Phase::granted, name, false),
            QStringLiteral("Corvane is actively streaming 120Hz smooth scrolling physics."));
  EXPECT_EQ(OnboardingController::statusSubtitle(Phase::notRequested, name, false),
            QStringLiteral("Click 'Grant Input Access' to authorize Corvane."));
  // Nothing on this screen points to a settings page Linux does not have.
  for (Phase phase :
       {Phase::notRequested, Phase::requested, Phase::setupUnavailable, Phase::granted, Phase::notStarted})
    for (bool unavailable : {false, true}) {
      // Title and subtitle are joined so that one search covers both, for all 5 phases times 2
      // flags, 10 texts.
      const QString text = OnboardingController::statusTitle(phase) +
                           OnboardingController::statusSubtitle(phase, name, unavailable);
      EXPECT_FALSE(text.contains(QStringLiteral("System Settings"))) << text.toStdString();
      EXPECT_FALSE(text.contains(QStringLiteral("toggle"))) << text.toStdString();
    }
}

TEST_F(OnboardingControllerTest, AppNameFollowsTheDisplayName) {
  // The display name belongs to the whole process, so it is put back at the end. The check between
  // is an EXPECT, which does not return early and skip that.
  const QString before = QGuiApplication::applicationDisplayName();
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Corvane Nightly"));
  EXPECT_EQ(OnboardingController::appName(), QStringLiteral("Corvane Nightly"));
  QGuiApplication::setApplicationDisplayName(before);
}

}  // namespace
}  // namespace corvane
