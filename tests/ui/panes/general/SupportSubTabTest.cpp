/*
 * Exercises the support pane on two levels: the functions of SupportStatus are asked directly, and
 * in several tests the same expected values are then read back from a live SupportSubTab. A test
 * puts the fixture's engine into a state, emits changed, and reads the pane's accessors. Clicks
 * are judged by what they leave behind: the calls the engine recorded, signals on notifications,
 * the clipboard text or the calls the simulated desktop kept. Fields have to be set before changed
 * is emitted, because that signal is the pane's cue to read them. Messages that leave by
 * themselves are timed with platform.advance, so no test waits in real time.
 */
#include "ui/panes/general/SupportSubTab.h"

#include "ui/ScreenshotSupport.h"
#include "ui/SettingsFixture.h"
#include "ui/SettingsView.h"
#include "ui/SmoothTheme.h"
#include "ui/onboarding/RepairSheetController.h"
#include "ui/panes/general/AboutCard.h"
#include "ui/panes/general/SupportStatus.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>

namespace corvane {
namespace {

using Kind = AccessibilityHealthStatus::Kind;
using Action = SupportStatus::Action;
using Banner = SupportStatus::Banner;

// Holds one pane per test and builds it late, so a test can arrange the engine and the store
// first. Where a test emits changed before its first call to tab(), the first state is read while
// the pane is built and later ones through the signal.
class SupportSubTabTest : public test::SettingsFixture {
 protected:
  // Builds the pane on the first call and returns the same one afterwards. Once tab_ has been
  // reset, the next call builds a fresh pane from the same services.
  SupportSubTab& tab() {
    if (!tab_) {
      tab_ = std::make_unique<SupportSubTab>(SupportSubTab::Services{
          store, engine, platform.mainScheduler(), notifications, controller, updates, supportTools(),
          QUrl(QStringLiteral("https://corvane.example"))});
      tab_->resize(680, 560);
      tab_->show();
    }
    return *tab_;
  }
  // Turns a missing message into a visible word, so "no message" can be compared like any text and
  // a failure prints something readable. It goes through tab() and so builds the pane if need be.
  QString message() { return tab().message().value_or(QStringLiteral("(none)")); }
  // As a member of the derived class it is destroyed before the base fixture, so the pane goes
  // before the store, engine and controller it was given.
  std::unique_ptr<SupportSubTab> tab_;
};

// Builds a full status from a bare kind, so the tables can list kinds only. Two kinds carry a
// reason text; no test here compares it.
AccessibilityHealthStatus statusOf(Kind kind) {
  switch (kind) {
    case Kind::desyncedGhostEntry:
      return AccessibilityHealthStatus::desyncedGhostEntry(QStringLiteral("probe refused"));
    case Kind::trippedSafetyBreaker:
      return AccessibilityHealthStatus::trippedSafetyBreaker(QStringLiteral("timeouts"));
    case Kind::checking:
      return AccessibilityHealthStatus::checking();
    case Kind::healthy:
      return AccessibilityHealthStatus::healthy();
    case Kind::notGranted:
      return AccessibilityHealthStatus::notGranted();
    case Kind::repairing:
      return AccessibilityHealthStatus::repairing();
  }
  // Reached only by a value outside the cases above; the function still has to return something
  // then.
  return AccessibilityHealthStatus::healthy();
}

// Kind alone decides icon, colour and title, while trust can add the button. Healthy without
// trust, for example, keeps the green check mark but offers Grant Access, and with trust it offers
// nothing. A desync or a trip offers the one-click fix even though access is trusted.
TEST_F(SupportSubTabTest, StatusRowFollowsTheHealthAndAsksForTrustAtEachRebuild) {
  struct Case {
    Kind kind;
    bool trusted;
    const char* icon;
    QColor color;
    // No value means the row shows no button at all.
    std::optional<Action> action;
  };
  const Case cases[] = {
      {Kind::desyncedGhostEntry, true, "xmark.shield.fill", SmoothTheme::red(), Action::oneClickFix},
      {Kind::trippedSafetyBreaker, true, "bolt.shield.fill", SmoothTheme::orange(), Action::oneClickFix},
      {Kind::checking, false, "shield.lefthalf.filled", SmoothTheme::accent(), Action::grantAccess},
      {Kind::checking, true, "shield.lefthalf.filled", SmoothTheme::accent(), std::nullopt},
      {Kind::healthy, false, "checkmark.shield.fill", SmoothTheme::green(), Action::grantAccess},
      {Kind::healthy, true, "checkmark.shield.fill", SmoothTheme::green(), std::nullopt},
      {Kind::notGranted, false, "exclamationmark.shield.fill", SmoothTheme::accent(), Action::grantAccess},
      {Kind::repairing, true, "shield.lefthalf.filled", SmoothTheme::accent(), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toString(c.kind).toStdString() + (c.trusted ? " trusted" : " not trusted"));
    // The function is checked before the widget, so a failure tells whether the rule or its
    // display is wrong.
    const SupportStatus::StatusRow row = SupportStatus::statusRow(c.kind, c.trusted);
    EXPECT_EQ(row.icon, QString::fromLatin1(c.icon));
    EXPECT_EQ(row.color, c.color);
    EXPECT_EQ(row.title, RepairSheetController::title(c.kind));
    EXPECT_EQ(row.action, c.action);

    // Both fields are written before the signal; emitting in between would let the pane show the
    // new trust with the previous health.
    engine.trusted = c.trusted;
    engine.health = statusOf(c.kind);
    emit engine.changed();
    EXPECT_EQ(tab().statusIcon(), QString::fromLatin1(c.icon));
    EXPECT_EQ(tab().statusTitle(), row.title);
    // isVisibleTo asks whether the button would show if the pane did, so the result does not
    // depend on the window really being on screen.
    EXPECT_EQ(tab().statusActionButton()->isVisibleTo(&tab()), c.action.has_value());
    if (c.action) {
      EXPECT_EQ(tab().statusActionButton()->accessibleName(), SupportStatus::actionTitle(*c.action));
    }
    // Diagnostics stays reachable in each state of the table, healthy ones included.
    EXPECT_TRUE(tab().diagnosticsButton()->isVisibleTo(&tab()));
  }
}

// A desync wins over a tripped breaker. Below that the flag decides and not the kind:
// trippedSafetyBreaker with the flag off gives no banner, while healthy with the flag on gives
// breakerTripped.
TEST_F(SupportSubTabTest, BannerFollowsTheDesyncFirstThenTheBreaker) {
  struct Case {
    Kind kind;
    bool breaker;
    std::optional<Banner> banner;
  };
  const Case cases[] = {
      {Kind::desyncedGhostEntry, true, Banner::desynced},
      {Kind::desyncedGhostEntry, false, Banner::desynced},
      {Kind::trippedSafetyBreaker, true, Banner::breakerTripped},
      {Kind::trippedSafetyBreaker, false, std::nullopt},
      {Kind::healthy, true, Banner::breakerTripped},
      {Kind::healthy, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toString(c.kind).toStdString() + (c.breaker ? " tripped" : ""));
    EXPECT_EQ(SupportStatus::banner(c.kind, c.breaker), c.banner);
    engine.health = statusOf(c.kind);
    engine.breakerTripped = c.breaker;
    emit engine.changed();
    EXPECT_EQ(tab().shownBanner(), c.banner);
    // The banner is looked up by object name and used without a null check, so it has to exist in
    // the states without a banner too, merely hidden.
    EXPECT_EQ(tab().findChild<QWidget*>("supportBanner")->isVisibleTo(&tab()), c.banner.has_value());
  }
  // TCC is the permission system of macOS. The desync text must not use its terms, as the pane
  // speaks to users of a Linux desktop.
  EXPECT_FALSE(SupportStatus::bannerText(Banner::desynced).contains(QStringLiteral("TCC")));
  EXPECT_FALSE(SupportStatus::bannerText(Banner::desynced).contains(QStringLiteral("macOS")));
}

// The row asks the engine; the engine moves the master switch with it (EngineTruthTest).
TEST_F(SupportSubTabTest, EngineRowActionsGoThroughTheEngine) {
  // One click per case. The flags describe the engine before it, button is the label expected
  // then, calls is the exact list the click causes and after is the row's text once it is done.
  struct Case {
    const char* name;
    // startFails makes a start fail although permission is there, as in "stopped, tap refused".
    // That case must open the repair sheet just like a start without access. A tripped breaker
    // decides the label before running does, so a running engine then offers the reset and not the
    // pause.
    bool running, permission, breaker, startFails;
    const char* button;
    QStringList calls;
    const char* after;
    // A start that could not happen for want of input access opens the repair sheet.
    bool repairSheet;
  };
  const Case cases[] = {
      {"running", true, true, false, false, "Pause Engine", {"stop"}, "Core Event Engine: Stopped", false},
      {"running, access lost", true, false, false, false, "Pause Engine", {"stop"}, "Core Event Engine: Stopped",
       false},
      {"stopped", false, true, false, false, "Start Engine", {"start"}, "Core Event Engine: Running", false},
      {"stopped, no access", false, false, false, false, "Start Engine", {"start"}, "Core Event Engine: Stopped",
       true},
      {"stopped, tap refused", false, true, false, true, "Start Engine", {"start"}, "Core Event Engine: Stopped",
       true},
      {"breaker while running", true, true, true, false, "Reset & Resume Engine", {"resetCircuitBreaker", "start"},
       "Core Event Engine: Running", false},
      {"breaker while stopped", false, true, true, false, "Reset & Resume Engine", {"resetCircuitBreaker", "start"},
       "Core Event Engine: Running", false},
      {"breaker, no access", false, false, true, false, "Reset & Resume Engine", {"resetCircuitBreaker", "start"},
       "Core Event Engine: Stopped", true},
  };
  // Off before the loop, so the last check of each case proves that a click in the pane does not
  // turn the master switch on by itself.
  store.isEnabled.set(false);  // as a trip leaves it
  QSignalSpy sheet(&notifications, &AppNotifications::showAccessibilityRepairSheet);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The click of the previous case may have started or stopped the engine, so every flag is set
    // again for each case.
    engine.running = c.running;
    engine.permission = c.permission;
    engine.breakerTripped = c.breaker;
    engine.startFails = c.startFails;
    // Calls and signals pile up otherwise, and the exact comparisons below would see those of
    // earlier cases.
    engine.calls.clear();
    sheet.clear();
    emit engine.changed();
    EXPECT_EQ(tab().engineButton()->accessibleName(), QString::fromLatin1(c.button));
    tab().engineButton()->click();
    // The order counts: the breaker has to be reset before the start is asked for.
    EXPECT_EQ(engine.calls, c.calls);
    EXPECT_EQ(tab().engineText(), QString::fromLatin1(c.after));
    EXPECT_EQ(sheet.count(), c.repairSheet ? 1 : 0);
    EXPECT_FALSE(store.isEnabled());
  }
}

// Follows the same click through the real settings window: the button asks for the sheet and the
// window has to show it. The other tests stop at the signal.
TEST_F(SupportSubTabTest, StartingWithoutInputAccessShowsTheRepairSheetInTheWindow) {
  store.hasCompletedQuickTutorial.set(true);
  store.selectedTab.set(SettingsTab::settings);
  store.selectedSettingsSubsection.set(SettingsSubsection::support);
  engine.permission = false;
  // The selected tab, the subsection and the missing access are in place before the window is
  // shown, so it starts from them and the pane can be found among its children.
  controller.show();
  controller.settingsView()->dismissOnboarding();
  SupportSubTab* support = controller.window()->findChild<SupportSubTab*>();
  ASSERT_NE(support, nullptr);
  // Without this check a sheet that was already open would make the test pass with no effect from
  // the click.
  ASSERT_EQ(controller.settingsView()->repairSheet(), nullptr);
  support->engineButton()->click();
  ASSERT_NE(controller.settingsView()->repairSheet(), nullptr);
  EXPECT_TRUE(controller.settingsView()->repairSheet()->isVisible());
}

// Walks the row through two kinds whose button does different things, then presses diagnostics,
// which only raises a signal.
TEST_F(SupportSubTabTest, StatusActionsRepairOrAskForAccessAndDiagnosticsOpensTheOneSheet) {
  engine.health = statusOf(Kind::desyncedGhostEntry);
  emit engine.changed();
  tab().statusActionButton()->click();
  EXPECT_EQ(engine.calls, QStringList{"performOneClickFix"});
  // The test emits nothing after the click, so the new title shows that the pane heard of the
  // repair from the engine.
  EXPECT_EQ(tab().statusTitle(), RepairSheetController::title(Kind::repairing)) << "the row follows the repair";

  engine.calls.clear();
  // The fix above started a repair; it is ended here so the row can go on to the next state.
  engine.repairing = false;
  engine.health = statusOf(Kind::notGranted);
  engine.trusted = false;
  emit engine.changed();
  tab().statusActionButton()->click();
  tab().accessSetupButton()->click();
  // One call comes from the status row and one from the setup button: both lead to the same
  // request.
  EXPECT_EQ(engine.calls, (QStringList{"requestAccessibilityPermission", "requestAccessibilityPermission"}));

  // The spy is made only now, so the single signal it counts belongs to the diagnostics button.
  QSignalSpy sheet(&notifications, &AppNotifications::showAccessibilityRepairSheet);
  tab().diagnosticsButton()->click();
  EXPECT_EQ(sheet.count(), 1);
}

// The pane keeps two separate notices, one for the status row and one for the setup button. Each
// must fill only when its own button fails, so a user finds the reason next to what was pressed.
TEST_F(SupportSubTabTest, AStepThatCouldNotStartSaysSoWhereItWasPressed) {
  // These two switches make the engine refuse: the first the request for access, the second the
  // one-click repair.
  engine.requestOpens = false;
  engine.repairLaunches = false;
  engine.health = statusOf(Kind::notGranted);
  engine.trusted = false;
  engine.permission = false;
  emit engine.changed();
  EXPECT_TRUE(tab().statusNotice().isEmpty());
  EXPECT_TRUE(tab().setupNotice().isEmpty());

  tab().statusActionButton()->click();  // "Grant Access"
  EXPECT_EQ(tab().statusNotice(), QString::fromLatin1(SupportSubTab::kSetupNotStarted));
  // The request failed from the status row, so the setup button's notice must stay empty although
  // both buttons make the same request.
  EXPECT_TRUE(tab().setupNotice().isEmpty());
  tab().accessSetupButton()->click();
  EXPECT_EQ(tab().setupNotice(), QString::fromLatin1(SupportSubTab::kSetupNotStarted));

  engine.health = statusOf(Kind::desyncedGhostEntry);
  emit engine.changed();
  tab().statusActionButton()->click();  // "One-Click Fix"
  EXPECT_EQ(tab().statusNotice(), QString::fromLatin1(SupportSubTab::kRepairNotStarted));
  EXPECT_NE(tab().statusTitle(), RepairSheetController::title(Kind::repairing)) << "no repair runs";

  // A setup that starts leaves nothing of the old notice behind.
  engine.requestOpens = true;
  tab().accessSetupButton()->click();
  EXPECT_TRUE(tab().setupNotice().isEmpty());
  // Once the engine runs with access, neither notice stays.
  engine.permission = true;
  // Health is left at the desync, so it is access together with a running engine that clears the
  // notice, not a better status.
  engine.running = true;
  emit engine.changed();
  EXPECT_TRUE(tab().statusNotice().isEmpty());
}

// Each copy starts a removal of its own, and a later copy does not cancel an earlier one. The ID's
// comes 2.5 s after its click and the report's 3.0 s after; the first removes only its own text,
// the second whatever is showing.
TEST_F(SupportSubTabTest, CopyMessagesLeaveOnTheirOwnTimers) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Two copies of the ID 1 s apart: the first copy's removal takes the message.
  tab().copySupportIdButton()->click();
  EXPECT_EQ(clipboard->text(), QStringLiteral("TEST-CORV-ANE-001"));
  EXPECT_EQ(message(), SupportSubTab::kSupportIdCopied);
  platform.advance(1.0);
  tab().copySupportIdButton()->click();
  // Now 2.49 s after the first copy and 1.49 s after the second. The next step passes 2.5 s, and
  // the message goes although the second copy is only 1.51 s old.
  platform.advance(1.49);
  EXPECT_EQ(message(), SupportSubTab::kSupportIdCopied);
  platform.advance(0.02);
  EXPECT_EQ(message(), QStringLiteral("(none)"));
  EXPECT_FALSE(tab().findChild<QWidget*>("supportConfirmation")->isVisibleTo(&tab()));

  // The report's removal clears whatever shows; the ID's removal leaves another text alone.
  platform.advance(10);
  // The long step before this let the second copy's removal, due at 3.5 s, run out, so it cannot
  // disturb this part.
  tab().copyReportAction()->trigger();
  EXPECT_EQ(clipboard->text(), QStringLiteral("REPORT TEXT"));
  EXPECT_EQ(message(), SupportSubTab::kReportCopied);
  platform.advance(1.0);
  tab().copySupportIdButton()->click();
  // 2.99 s after the report and 1.99 s after the ID. At 3.01 s the report's removal clears the
  // ID's text, whose own would come only at 3.5 s.
  platform.advance(1.99);
  EXPECT_EQ(message(), SupportSubTab::kSupportIdCopied);
  platform.advance(0.02);
  EXPECT_EQ(message(), QStringLiteral("(none)")) << "cleared 3.0 s after the report action";

  tab().copyAccessCommandButton()->click();
  EXPECT_EQ(message(), SupportSubTab::kAccessCommandCopied);
  platform.advance(0.5);
  tab().copyReportAction()->trigger();
  // 2.6 s after the command was copied and 2.1 s after the report, which has its full 3.0 s to
  // run.
  platform.advance(2.1);
  EXPECT_EQ(message(), SupportSubTab::kReportCopied) << "the command's removal finds another text";
}

// A menu run with a blocking call would keep click() from returning, and the test would hang on
// its first line.
TEST_F(SupportSubTabTest, TheReportButtonOpensItsMenuWithoutWaitingOnIt) {
  tab().reportButton()->click();  // returns while the menu is open
  EXPECT_TRUE(tab().reportMenu()->isVisible());
  QStringList items;
  // Separators have no text worth comparing, so a dash stands for them and the list checks their
  // place as well.
  for (QAction* action : tab().reportMenu()->actions()) items << (action->isSeparator() ? "-" : action->text());
  EXPECT_EQ(items, (QStringList{"Export Diagnostic Report…", "Copy Report to Clipboard", "-",
                                "Post Anonymous Log to Website"}));
  // An open popup would otherwise stay up after the checks.
  tab().reportMenu()->hide();
}

// The export reports back a path or nothing, and the message follows that. The log test runs with
// analytics on and off and expects a different message for each.
TEST_F(SupportSubTabTest, ReportExportAndTheAnonymousLogSayWhatHappened) {
  reportExportPath = QStringLiteral("/tmp/report.txt");
  tab().exportReportAction()->trigger();
  EXPECT_EQ(reportExports, 1);
  EXPECT_EQ(message(), SupportSubTab::kReportExported);
  reportExportPath.reset();
  tab().exportReportAction()->trigger();
  EXPECT_EQ(message(), SupportSubTab::kReportCopied) << "cancelled or failed: only copied";

  struct Case {
    bool analytics;
    const char* message;
  };
  for (const Case& c : {Case{true, SupportSubTab::kLogQueued}, Case{false, SupportSubTab::kLogNotSent}}) {
    store.enableAnalytics.set(c.analytics);
    // Only the difference is compared, so the number of logs from the earlier round does not
    // matter.
    const int before = postedLogs;
    tab().postLogAction()->trigger();
    EXPECT_EQ(postedLogs, before + 1) << "the issue is recorded in the local log either way";
    EXPECT_EQ(message(), c.message);
    EXPECT_FALSE(message().contains(QStringLiteral("posted")));
    // Takes the message past its time, so the next round starts without one.
    platform.advance(3.01);
    EXPECT_EQ(message(), QStringLiteral("(none)"));
  }
}

// Values are percent-encoded one by one: "1&x=2" becomes 1%26x%3D2 and "A+B #1" becomes
// A%2BB%20%231. An empty ID still leaves its field as "sid=", and a base with or without the final
// slash gives the same address.
TEST_F(SupportSubTabTest, BugReportAddressEncodesEachValue) {
  EXPECT_EQ(SupportStatus::bugReportUrl(QUrl("https://corvane.example/"), "Version 2.4 (57)",
                                        "Debian GNU/Linux 12 (bookworm)", "CORV-1A2B-3C4D")
                .toString(QUrl::FullyEncoded),
            QStringLiteral("https://corvane.example/?topic=bug-report&v=Version%202.4%20(57)"
                           "&os=Debian%20GNU/Linux%2012%20(bookworm)&sid=CORV-1A2B-3C4D#support"));
  // Nothing in a value can end its field, start another or cut the address short.
  EXPECT_EQ(SupportStatus::bugReportUrl(QUrl("https://corvane.example"), "1&x=2", "A+B #1", "")
                .toString(QUrl::FullyEncoded),
            QStringLiteral("https://corvane.example/?topic=bug-report&v=1%26x%3D2&os=A%2BB%20%231&sid=#support"));

  const QUrl url = tab().bugReportUrl();
  EXPECT_EQ(url.toString(QUrl::FullyEncoded),
            SupportStatus::bugReportUrl(QUrl("https://corvane.example"), AboutCard::versionText(),
                                        "Debian GNU/Linux 12 (bookworm)", "TEST-CORV-ANE-001")
                .toString(QUrl::FullyEncoded));
  // Decoded here, since the version holds spaces and would not be found in its encoded form.
  EXPECT_TRUE(url.query(QUrl::FullyDecoded).contains(QStringLiteral("v=") + AboutCard::versionText()))
      << "the version as the about card shows it";
  tab().supportHubButton()->click();
  const std::vector<WorkspaceCall> calls = platform.simWorkspace().calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().kind, WorkspaceCall::Kind::openUrl);
  // The last recorded call must carry exactly the address the pane reports.
  EXPECT_EQ(QUrl(calls.back().target), url);
  EXPECT_FALSE(tab().message()) << "opened: nothing to say";

  // No browser on the desktop: the user is told, with the address.
  platform.simWorkspace().setOpenSucceeds(false);
  tab().supportHubButton()->click();
  ASSERT_TRUE(tab().message());
  EXPECT_EQ(*tab().message(), QStringLiteral("Could not open a web browser. The address is: ") + url.toString());
}

TEST_F(SupportSubTabTest, TutorialAndFeedbackGoThroughTheSettingsWindow) {
  QSignalSpy tutorial(&notifications, &AppNotifications::showQuickTutorial);
  tab().tutorialButton()->click();
  // Either is fine: the flag is still waiting for a window, or a window already exists that may
  // have taken it.
  EXPECT_TRUE(controller.shouldPresentTutorialSheet || controller.window())
      << "the flag is set for the window to take";
  EXPECT_EQ(tutorial.count(), 1);
  ASSERT_NE(controller.window(), nullptr);

  tab().feedbackButton()->click();
  ASSERT_NE(controller.feedbackWindow(), nullptr);
}

// Only arguments that need it are quoted. An apostrophe cannot stand inside single quotes, so the
// quote is closed, an escaped apostrophe is added and the quote is opened again.
TEST_F(SupportSubTabTest, TheAccessCommandIsOneShellLineAndTheBadgeFollowsTheSigningKey) {
  EXPECT_EQ(SupportStatus::shellLine({"pkexec", "/usr/lib/corvane/corvane-input-setup"}),
            QStringLiteral("pkexec /usr/lib/corvane/corvane-input-setup"));
  EXPECT_EQ(SupportStatus::shellLine({"pkexec", "/opt/it's here/x"}), QStringLiteral("pkexec '/opt/it'\\''s here/x'"));
  tab().copyAccessCommandButton()->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("pkexec '/opt/Corvane Apps/corvane-input-setup'"));

  EXPECT_TRUE(tab().signedBadge()->isVisibleTo(&tab()));
  updates.refusal = QStringLiteral("This build has no update signing key, so updates cannot be verified.");
  // The refusal is written first; this call then makes the pane read it and drop the badge.
  updates.set(UpdateStatus::Phase::idle);
  EXPECT_FALSE(tab().signedBadge()->isVisibleTo(&tab()));
}

// Draws four states in both themes, with file names such as support-desynced-light.png. The
// breaker is on for the first two, so both banners are drawn as well.
TEST_F(SupportSubTabTest, EveryStatusRendersWhole) {
  const struct {
    const char* name;
    Kind kind;
    bool breaker, running, trusted;
  } states[] = {
      {"desynced", Kind::desyncedGhostEntry, true, false, true},
      {"breaker", Kind::trippedSafetyBreaker, true, false, true},
      {"missing", Kind::notGranted, false, false, false},
      {"healthy", Kind::healthy, false, true, true},
  };
  for (bool dark : {false, true}) {
    // Called for its effect: it builds the pane, so tab_ can be used directly below.
    tab();
    if (dark) tab_->setPalette(test::darkPalette());
    for (const auto& s : states) {
      SCOPED_TRACE(s.name);
      engine.health = statusOf(s.kind);
      engine.breakerTripped = s.breaker;
      engine.running = s.running;
      engine.trusted = s.trusted;
      emit engine.changed();
      // Puts the confirmation message on the pane, so its text is part of the picture too.
      tab().copySupportIdButton()->click();
      tab_->resize(680, 720);
      test::expectWholeAtWidth(tab_.get(), 680, QStringLiteral("support-%1-%2.png")
                                           .arg(QString::fromLatin1(s.name), dark ? QStringLiteral("dark")
                                                                                  : QStringLiteral("light")));
    }
    // Drops the pane so that the next theme starts from a new one, without the palette or message
    // of this round.
    tab_.reset();
  }
}

}  // namespace
}  // namespace corvane
