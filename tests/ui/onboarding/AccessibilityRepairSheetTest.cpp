/*
 * Drives the repair sheet against a simulated engine and clock: a test sets the engine's state,
 * sends a signal or presses a button, and reads back texts, step marks and recorded engine calls.
 * A controller gets the services and a close callback from outside, so tests that only count close
 * requests can go on using the sheet after one. A successful check or repair shows a message and
 * asks to close 0.8 seconds later; a failed one leaves the sheet open. The last two tests put the
 * sheet into the settings view's dialog and into a plain window for screenshots.
 */
#include "ui/onboarding/AccessibilityRepairSheet.h"

#include "ui/ScreenshotSupport.h"
#include "ui/SettingsFixture.h"
#include "ui/SettingsView.h"
#include "ui/SymbolIcons.h"
#include "ui/onboarding/OnboardingControls.h"
#include "ui/onboarding/RepairSheetController.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QTest>
#include <QVBoxLayout>

namespace corvane {
namespace {

using Kind = AccessibilityHealthStatus::Kind;

class AccessibilityRepairSheetTest : public test::SettingsFixture {
 protected:
  // The sheet as its content alone, closing through a counter.
  std::unique_ptr<AccessibilityRepairSheet> makeSheet() {
    // Both callbacks only record: an export raises a counter and a close request stores the
    // simulated time. Neither hides nor deletes the sheet, so a test can go on with it after a
    // close request.
    auto* ctl =
        new RepairSheetController({engine, store, platform.mainScheduler(), notifications,
                                   platform.permissionNotifications(), [this](QWidget*) { ++reportExports; }},
                                  [this] { closes.push_back(platform.clock().now()); });
    auto sheet = std::make_unique<AccessibilityRepairSheet>(ctl);
    // Showing the sheet already runs one health check, which lands in engine.calls; a test that
    // wants only the calls made by a button clears the list after this.
    sheet->show();
    return sheet;
  }
  std::vector<double> closes;
};

TEST_F(AccessibilityRepairSheetTest, HeaderFollowsTheHealthStatus) {
  struct Case {
    AccessibilityHealthStatus status;
    const char* title;
    const char* icon;
    QColor color;
  };
  const Case cases[] = {
      {AccessibilityHealthStatus::desyncedGhostEntry("r"), "Input Access Desynced",
       "xmark.shield.fill", SmoothTheme::red()},
      {AccessibilityHealthStatus::trippedSafetyBreaker("r"), "Engine Paused for Input Safety",
       "bolt.shield.fill", SmoothTheme::orange()},
      {AccessibilityHealthStatus::checking(), "Checking Input Access...", "shield.lefthalf.filled",
       SmoothTheme::accent()},
      {AccessibilityHealthStatus::healthy(), "Input Access Active", "checkmark.shield.fill",
       SmoothTheme::green()},
      {AccessibilityHealthStatus::notGranted(), "Input Access Required",
       "exclamationmark.shield.fill", SmoothTheme::orange()},
      {AccessibilityHealthStatus::repairing(), "Repairing Input Access...", "shield.lefthalf.filled",
       SmoothTheme::accent()},
  };
  auto sheet = makeSheet();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    engine.health = c.status;
    // Setting the field tells nobody; the sheet takes up the new status when the signal arrives.
    emit engine.changed();
    EXPECT_EQ(sheet->title(), QString::fromUtf8(c.title));
    EXPECT_EQ(sheet->statusIcon(), QString::fromLatin1(c.icon));
    EXPECT_TRUE(SymbolIcons::resolves(sheet->statusIcon()));
    EXPECT_EQ(RepairSheetController::color(c.status.kind()), c.color);
    EXPECT_EQ(sheet->description(), c.status.displayDescription());
  }
}

TEST_F(AccessibilityRepairSheetTest, StepMarksFollowTheEngine) {
  // In these rows step 2 follows trusted, and step 3 is done only with the engine running and the
  // breaker not tripped. The breaker row has the engine running and still leaves step 3 open,
  // while the ghost entry is trusted and still leaves step 1 open.
  struct Case {
    const char* name;
    AccessibilityHealthStatus status;
    bool trusted, running, tripped;
    bool one, two, three;
  };
  const Case cases[] = {
      {"healthy and running", AccessibilityHealthStatus::healthy(), true, true, false, true, true, true},
      {"ghost entry", AccessibilityHealthStatus::desyncedGhostEntry("r"), true, false, false, false, true,
       false},
      {"breaker tripped", AccessibilityHealthStatus::trippedSafetyBreaker("r"), true, true, true, true, true,
       false},
      // No access at all: nothing has been checked and found open.
      {"never granted", AccessibilityHealthStatus::notGranted(), false, false, false, false, false, false},
      {"lost", AccessibilityHealthStatus::desyncedGhostEntry("lost"), false, false, false, false, false, false},
      {"checking", AccessibilityHealthStatus::checking(), true, false, false, false, true, false},
  };
  auto sheet = makeSheet();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.health = c.status;
    engine.trusted = c.trusted;
    engine.running = c.running;
    engine.breakerTripped = c.tripped;
    emit engine.changed();
    EXPECT_EQ(sheet->stepShowsDone(1), c.one);
    EXPECT_EQ(sheet->stepShowsDone(2), c.two);
    EXPECT_EQ(sheet->stepShowsDone(3), c.three);
  }
}

TEST_F(AccessibilityRepairSheetTest, VerifyOutcomes) {
  // Success and the switch are separate results: when the start is refused, access is there, so
  // isEnabled is turned on although the check fails. Lost trust and a refused probe share one
  // message and leave the switch off.
  struct Case {
    const char* name;
    bool trusted, probeWorks, running, startFails, tripped;
    bool success;
    const char* message;
    bool switchOn;
  };
  const Case cases[] = {
      {"not trusted", false, true, false, false, false, false,
       "Input access is still missing or the devices could not be opened.", false},
      {"probe refused", true, false, false, false, false, false,
       "Input access is still missing or the devices could not be opened.", false},
      {"breaker tripped, probe works", true, true, false, false, true, true,
       "Core Event Engine verified and actively running!", true},
      {"already running", true, true, true, false, false, true,
       "Core Event Engine verified and actively running!", true},
      {"tap refused on start", true, true, false, true, false, false,
       "Input access granted, but Corvane could not start reading the input devices. Try One-Click Fix.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    closes.clear();
    // Starts off, with autoDisabled set below, so that a change in either one comes from the
    // check.
    store.isEnabled.set(false);
    engine.permission = c.trusted;
    engine.trusted = c.trusted;
    engine.probeWorks = c.probeWorks;
    engine.running = c.running;
    engine.startFails = c.startFails;
    engine.breakerTripped = c.tripped;
    engine.autoDisabled = true;
    auto sheet = makeSheet();
    // Drops the check made on showing, so the first two entries belong to the click.
    engine.calls.clear();
    sheet->verifyButton()->click();
    RepairSheetController& ctl = sheet->controller();
    // The check has finished by the time click returns; no scheduler turn is run in between.
    EXPECT_FALSE(ctl.isVerifying());
    EXPECT_EQ(ctl.showSuccessBadge(), c.success);
    EXPECT_EQ(sheet->outcomeText(), QString::fromUtf8(c.message));
    EXPECT_TRUE(sheet->outcomeVisible());
    EXPECT_EQ(store.isEnabled(), c.switchOn);
    EXPECT_EQ(engine.autoDisabled, !c.switchOn);
    // The breaker is reset first and health checked second, also in the rows that fail. Comparing
    // only two entries leaves open what may follow them.
    EXPECT_EQ(engine.calls.mid(0, 2), (QStringList{"resetCircuitBreaker", "checkHealth"}));
    EXPECT_FALSE(engine.breakerTripped);
    // Brackets the delay: at 0.79 s nothing has asked to close yet, at 0.80 s a success has and a
    // failure has not.
    platform.advance(0.79);
    EXPECT_TRUE(closes.empty());
    platform.advance(0.01);
    EXPECT_EQ(closes.size(), c.success ? 1u : 0u);
  }
}

TEST_F(AccessibilityRepairSheetTest, OneClickFixPaths) {
  for (bool works : {true, false}) {
    SCOPED_TRACE(works ? "works" : "times out");
    closes.clear();
    store.isEnabled.set(false);
    engine.permission = false;
    engine.trusted.reset();
    engine.running = false;
    engine.repairing = false;
    auto sheet = makeSheet();
    EXPECT_FALSE(sheet->outcomeVisible());
    sheet->fixButton()->click();
    EXPECT_EQ(sheet->outcomeText(), QStringLiteral("Re-checking input access and running its setup..."));
    EXPECT_FALSE(sheet->controller().showSuccessBadge());
    // While the engine repairs, both repair buttons wait and the fix button says so.
    EXPECT_FALSE(sheet->fixButton()->isEnabled());
    EXPECT_FALSE(sheet->verifyButton()->isEnabled());
    EXPECT_TRUE(sheet->fixButton()->isBusy());
    EXPECT_EQ(sheet->fixButton()->text(), QStringLiteral("Repairing..."));
    // An activation during the fix still verifies.
    engine.calls.clear();
    // Stands for the user returning to the application. The reset is the first call of a check, so
    // finding it in the log shows that one ran.
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(engine.calls.contains(QStringLiteral("resetCircuitBreaker")));

    // The repair ends only when the test says so, which keeps the busy state above in place for
    // checking; the scheduler's due work then runs before the result is read.
    engine.finishFix(works);
    platform.runDue();
    // Either result frees the fix button and replaces the progress text; only success turns the
    // switch on and asks to close.
    EXPECT_TRUE(sheet->fixButton()->isEnabled());
    EXPECT_EQ(sheet->fixButton()->text(), QStringLiteral("One-Click Fix"));
    EXPECT_EQ(sheet->controller().showSuccessBadge(), works);
    EXPECT_EQ(sheet->outcomeText(),
              works ? QStringLiteral("Input access verified and Core Event Engine reconnected!")
                    : QStringLiteral("Input access is still missing. Grant it (step 2), then click Verify."));
    EXPECT_EQ(store.isEnabled(), works);
    platform.advance(0.8);
    EXPECT_EQ(closes.size(), works ? 1u : 0u);
  }
}

TEST_F(AccessibilityRepairSheetTest, AFixThatStartsNothingSaysSoAtOnce) {
  engine.permission = false;
  engine.repairLaunches = false;
  auto sheet = makeSheet();
  sheet->fixButton()->click();
  // finishFix is not called in this test: the repair has to end by itself when nothing could be
  // launched.
  platform.runDue();
  EXPECT_EQ(sheet->outcomeText(),
            QStringLiteral("No access setup could be started here. Grant it by hand (step 2), then click Verify."));
  EXPECT_TRUE(sheet->fixButton()->isEnabled()) << "no repair is left running";
  EXPECT_FALSE(sheet->controller().showSuccessBadge());
  EXPECT_FALSE(sheet->stepShowsDone(1));
}

TEST_F(AccessibilityRepairSheetTest, RestoredAndAccessChangesVerifyOrCloseByThemselves) {
  auto sheet = makeSheet();
  emit notifications.accessibilityPermissionRestored();
  EXPECT_TRUE(sheet->controller().showSuccessBadge());
  EXPECT_EQ(sheet->outcomeText(), QStringLiteral("Input access restored and Core Event Engine reconnected!"));
  platform.advance(0.8);
  EXPECT_EQ(closes.size(), 1u);

  // The sheet still listens after its close request, because the callback only counts. Clearing
  // the log keeps an earlier reset call from satisfying the next check.
  engine.calls.clear();
  platform.simPermissionNotifications().notify();
  EXPECT_TRUE(engine.calls.contains(QStringLiteral("resetCircuitBreaker")));
  engine.calls.clear();
  emit qApp->applicationStateChanged(Qt::ApplicationInactive);
  EXPECT_TRUE(engine.calls.isEmpty());
}

TEST_F(AccessibilityRepairSheetTest, ButtonsReachTheEngineAndTheReport) {
  auto sheet = makeSheet();
  EXPECT_EQ(engine.calls, QStringList{QStringLiteral("checkHealth")}) << "a fresh check on appearance";
  engine.calls.clear();
  sheet->grantButton()->click();
  EXPECT_EQ(engine.calls, QStringList{QStringLiteral("requestAccessibilityPermission")});
  EXPECT_FALSE(sheet->outcomeVisible());
  // With requestOpens false the request leads nowhere, and the sheet answers with a hint to do it
  // by hand.
  engine.requestOpens = false;
  sheet->grantButton()->click();
  EXPECT_TRUE(sheet->outcomeText().contains(QStringLiteral("by hand")));
  sheet->exportButton()->click();
  EXPECT_EQ(reportExports, 1);
  sheet->restartButton()->click();
  EXPECT_TRUE(engine.calls.contains(QStringLiteral("relaunchApp")));
  EXPECT_TRUE(closes.empty()) << "a restart does not close the sheet first";
  sheet->closeButton()->click();
  EXPECT_EQ(closes.size(), 1u);
}

TEST_F(AccessibilityRepairSheetTest, TheRootViewPresentsItAloneAndEscapeCloses) {
  store.hasCompletedQuickTutorial.set(true);
  SettingsView root(
      SettingsView::Services{store, engine, controller, notifications, platform.mainScheduler(), routes});
  root.show();
  emit notifications.showAccessibilityRepairSheet();
  QDialog* dialog = root.repairSheet();
  ASSERT_NE(dialog, nullptr);
  auto* content = dialog->findChild<AccessibilityRepairSheet*>();
  ASSERT_NE(content, nullptr);
  // One Close only: the sheet's own.
  int closeButtons = 0;
  // findChildren looks through the whole tree, so the sheet's own button is counted and the sum of
  // 1 leaves none for the dialog around it.
  for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
    if (b->text() == QStringLiteral("Close")) ++closeButtons;
  }
  EXPECT_EQ(closeButtons, 1);
  EXPECT_EQ(content->width(), AccessibilityRepairSheet::kWidth);

  QApplication::setActiveWindow(dialog);
  content->setFocus();
  // The key goes to the content and has to reach the dialog around it, which closes. After that
  // the dialog and content pointers may no longer be valid.
  QTest::keyClick(content, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(root.showRepairSheet());
  EXPECT_EQ(root.repairSheet(), nullptr);

  // A success closes it after 0.8 s through the presenter; a second request to close does nothing.
  emit notifications.showAccessibilityRepairSheet();
  ASSERT_NE(root.repairSheet(), nullptr);
  emit notifications.accessibilityPermissionRestored();
  platform.advance(0.8);
  QApplication::processEvents();
  EXPECT_FALSE(root.showRepairSheet());
  emit notifications.dismissAccessibilityRepairSheet();
  EXPECT_FALSE(root.showRepairSheet());
}

TEST_F(AccessibilityRepairSheetTest, RendersLightAndDark) {
  for (bool dark : {false, true}) {
    // The dark pass also takes the failing state, so the two pictures cover a healthy sheet and
    // one with an error message.
    engine.health = dark ? AccessibilityHealthStatus::desyncedGhostEntry(QStringLiteral("probe refused"))
                         : AccessibilityHealthStatus::healthy();
    engine.running = !dark;
    engine.probeWorks = !dark;
    // Sized as the presenter sizes it: the content's own width and height.
    QWidget window;
    // Set before the sheet is created, so its widgets are built under the dark palette.
    if (dark) window.setPalette(test::darkPalette(window.palette()));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // Locks the window to the layout's size hint, which is why its width can be compared with the
    // sheet's constant.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Both callbacks are empty. Nothing here exports a report, and the check in the dark pass has
    // a refused probe, so no close request falls due.
    auto* ctl = new RepairSheetController(
        {engine, store, platform.mainScheduler(), notifications, platform.permissionNotifications(), {}}, {});
    auto* sheet = new AccessibilityRepairSheet(ctl, &window);
    layout->addWidget(sheet);
    window.show();
    if (dark) sheet->verifyButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(window.width(), AccessibilityRepairSheet::kWidth);
    for (FilledButton* button : window.findChildren<FilledButton*>()) {
      if (!button->symbol().isEmpty()) {
        EXPECT_TRUE(SymbolIcons::resolves(button->symbol()));
      }
    }
    test::expectNothingClipped(&window);
    test::saveScreenshot(
        &window, dark ? QStringLiteral("repair-sheet-dark.png") : QStringLiteral("repair-sheet-light.png"));
  }
}

}  // namespace
}  // namespace corvane
