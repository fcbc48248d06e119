/*
 * Drives the settings window controller from showing to closing: size, reuse of an open window,
 * shortcuts, activation policy, plugin prompts and the hiding of floating panels. The first two
 * tests feed plain values to static rules, while the fixture tests work one controller and read
 * the results back from the store, the presence and the platform clock. State such as the screen
 * rectangle is set before show(), because the window takes its size then. The last test covers the
 * shared engine object, which forwards to whichever engine is wired at the moment.
 */
#include "ui/PillButton.h"
#include "ui/SettingsFixture.h"
#include "ui/SettingsHeader.h"
#include "ui/SettingsView.h"

#include <QApplication>
#include <QTest>

namespace corvane {
namespace {

using test::SettingsFixture;
using Controller = SettingsWindowController;

// The expected sizes leave 40 pixels of the frame's width and 60 of its height free, up to 700 by
// 750. A height of 775 gives 775 - 60 = 715, while 875 would give 815 and is capped at 750.
// Without a frame the full size is used.
TEST(SettingsWindowSizeTest, FollowsTheVisibleFrame) {
  EXPECT_EQ(Controller::windowSize(QRect(0, 0, 1280, 775)), QSize(700, 715));
  EXPECT_EQ(Controller::windowSize(QRect(0, 0, 1440, 875)), QSize(700, 750));
  EXPECT_EQ(Controller::windowSize(QRect(0, 0, 600, 500)), QSize(560, 440));
  EXPECT_EQ(Controller::windowSize(std::nullopt), QSize(700, 750));
}

// The first three names match even at level 0, the shelf panel needs a raised level as well, and a
// plain QWidget matches by level alone: 25 is enough, 3 is not.
TEST(SettingsWindowControllerRulesTest, MenuBarPopoverRule) {
  struct Case {
    const char* className;
    int level;
    bool dismissed;
  } cases[] = {
      {"MenuBarExtraWindow", 0, true},
      {"QStatusBarHost", 0, true},
      {"HelpPopover", 0, true},
      {"DropShelfPanel", 3, true},
      {"DropShelfPanel", 0, false},
      {"QWidget", 25, true},
      {"QMenu", 101, true},
      {"QWidget", 0, false},
      {"QWidget", 3, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Controller::isMenuBarPopover(QString::fromLatin1(c.className), c.level), c.dismissed)
        << c.className << " " << c.level;
}

class SettingsWindowControllerTest : public SettingsFixture {};

TEST_F(SettingsWindowControllerTest, ShowBuildsOneWindowAndRaisesItAfterwards) {
  controller.show();
  QWidget* first = controller.window();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->windowTitle(), QStringLiteral("Corvane"));
  EXPECT_EQ(first->size(), QSize(700, 750));
  EXPECT_EQ(first->minimumSize(), first->maximumSize());
  EXPECT_EQ(presence.activationPolicy(), ActivationPolicy::regular);
  EXPECT_EQ(store.selectedTab(), SettingsTab::scroll);

  controller.show(SettingsTab::keyboard);
  EXPECT_EQ(controller.window(), first);
  EXPECT_EQ(store.selectedTab(), SettingsTab::keyboard);
  EXPECT_EQ(presence.activationCount(), 2);
  // Without a tab argument show() keeps the current selection, so keyboard stays selected instead
  // of falling back to scroll.
  controller.show();
  EXPECT_EQ(store.selectedTab(), SettingsTab::keyboard);
}

TEST_F(SettingsWindowControllerTest, CtrlCommaBringsTheWindowForwardAndCtrlQQuits) {
  store.hasCompletedQuickTutorial.set(true);
  controller.show();
  controller.settingsView()->dismissOnboarding();
  QWidget* window = controller.window();
  // Qt matches window shortcuts only in the active window, so the window must be active before the
  // key clicks are sent.
  QApplication::setActiveWindow(window);
  const int activations = presence.activationCount();

  QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
  EXPECT_EQ(controller.window(), window) << "the open window, not a second one";
  EXPECT_EQ(presence.activationCount(), activations + 1);
  EXPECT_EQ(settingsWindowQuits, 0);

  // From a control deep inside the window as well.
  QWidget* inner = controller.settingsView()->header()->masterSwitch();
  QTest::keyClick(inner, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(settingsWindowQuits, 1);
}

TEST_F(SettingsWindowControllerTest, SmallScreenCutsTheViewInsteadOfSqueezingIt) {
  screen = QRect(0, 0, 600, 500);
  controller.show();
  EXPECT_EQ(controller.window()->size(), QSize(560, 440));
  // The view stays at least 640 by 700 inside a 560 by 440 window, so part of it lies beyond the
  // window's edge.
  EXPECT_GE(controller.settingsView()->width(), 640);
  EXPECT_GE(controller.settingsView()->height(), 700);
  controller.window()->close();
}

TEST_F(SettingsWindowControllerTest, ClosingForgetsTheWindowAndTheNextShowStartsFresh) {
  controller.show();
  QPointer<QWidget> first = controller.window();
  controller.settingsView()->dismissOnboarding();
  ASSERT_TRUE(controller.settingsView()->hasDismissedOnboarding());
  first->close();
  // No event loop runs here, so a deletion put off with deleteLater() has to be flushed by hand.
  // Without this step the QPointer could still point at the closed window.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(controller.window(), nullptr);
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(presence.activationPolicy(), ActivationPolicy::accessory);

  controller.show();
  ASSERT_NE(controller.window(), nullptr);
  // The dismissal lives in the view, not in the store, so it goes away with the closed window.
  EXPECT_FALSE(controller.settingsView()->hasDismissedOnboarding());
  controller.window()->close();
}

TEST_F(SettingsWindowControllerTest, PolicyReturnsToAccessoryOnlyWhenTheLastWindowCloses) {
  controller.show();
  controller.showFeedback(QStringLiteral("general"));
  ASSERT_NE(controller.feedbackWindow(), nullptr);
  EXPECT_EQ(controller.feedbackWindow()->windowTitle(), QStringLiteral("Corvane Feedback"));
  EXPECT_EQ(controller.feedbackWindow()->size(), QSize(580, 660));
  // The settings window closes first while the feedback window is still open, which must hold the
  // regular policy until that one closes too.
  controller.window()->close();
  EXPECT_EQ(presence.activationPolicy(), ActivationPolicy::regular);
  controller.feedbackWindow()->close();
  EXPECT_EQ(presence.activationPolicy(), ActivationPolicy::accessory);

  store.showInDock.set(true);
  controller.show();
  controller.window()->close();
  EXPECT_EQ(presence.activationPolicy(), ActivationPolicy::regular);
}

TEST_F(SettingsWindowControllerTest, DockAndMenuBarSettingsSwitchThePresence) {
  presence.connectTo(store);
  store.showInDock.set(true);
  platform.runDue();
  EXPECT_EQ(presence.activationPolicy(), ActivationPolicy::regular);
  store.showInDock.set(false);
  platform.runDue();
  EXPECT_EQ(presence.activationPolicy(), ActivationPolicy::accessory);
}

TEST_F(SettingsWindowControllerTest, FeedbackWindowIsRaisedNotRebuilt) {
  QStringList built;
  // Each call of the builder records its topic, so a single entry at the end proves that the
  // second request reused the window and built no second form.
  controller.setFeedbackFormBuilder([&](const QString& topic, const QVariant&, QWidget* parent) {
    built << topic;
    return new QWidget(parent);
  });
  controller.showFeedback(QStringLiteral("bugReport"));
  QWidget* window = controller.feedbackWindow();
  controller.showFeedback(QStringLiteral("general"));
  EXPECT_EQ(controller.feedbackWindow(), window);
  EXPECT_EQ(built, QStringList{QStringLiteral("bugReport")});
  window->close();
}

TEST_F(SettingsWindowControllerTest, PluginPromptPostsAtZeroSixtyAndOneEightyMilliseconds) {
  QVariant pending;
  controller.setPendingPluginSetter([&](const QVariant& plugin) { pending = plugin; });
  QList<double> posted;
  QObject::connect(&notifications, &AppNotifications::promptPluginInstall, [&](const QVariant& plugin) {
    EXPECT_EQ(plugin.toString(), QStringLiteral("plugin-doc"));
    posted << platform.clock().now();
  });
  // The clock need not start at zero, so the posts are compared as offsets from this moment. Times
  // are in seconds: 60 ms is 0.06, and advancing by 1 covers all three posts.
  const double start = platform.clock().now();
  controller.promptPluginInstall(QStringLiteral("plugin-doc"));
  EXPECT_EQ(pending.toString(), QStringLiteral("plugin-doc"));
  EXPECT_EQ(store.selectedTab(), SettingsTab::settings);
  EXPECT_EQ(store.selectedSettingsSubsection(), SettingsSubsection::plugins);
  ASSERT_NE(controller.window(), nullptr);
  platform.advance(1);
  ASSERT_EQ(posted.size(), 3);
  EXPECT_NEAR(posted[0] - start, 0.0, 1e-9);
  EXPECT_NEAR(posted[1] - start, 0.06, 1e-6);
  EXPECT_NEAR(posted[2] - start, 0.18, 1e-6);
  controller.window()->close();
}

// A floating panel as the shelf is one; named apart from the real shelf, which other test files of
// a unity batch declare in the same namespace.
class FloatingShelfPanel : public QWidget {
  Q_OBJECT
 public:
  // Having no parent makes this a top-level window, and the tool and stay-on-top flags set it
  // apart from the ordinary QWidget in the test below.
  FloatingShelfPanel() : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint) {}
};

TEST_F(SettingsWindowControllerTest, ShowingHidesFloatingPanelsButNotOrdinaryWindows) {
  FloatingShelfPanel shelf;
  shelf.show();
  QWidget ordinary;
  ordinary.show();
  controller.show();
  EXPECT_FALSE(shelf.isVisible());
  EXPECT_TRUE(ordinary.isVisible());
  EXPECT_TRUE(controller.window()->isVisible());
  controller.window()->close();
}

// The controller is made at start-up before the engine exists; the engine it shows is the one
// wired later.
TEST(SettingsWindowSharedEngineTest, ForwardsToTheEngineWiredAfterwards) {
  EngineStatus& shared = SettingsWindowController::sharedEngine();
  EXPECT_FALSE(shared.hasAccessibilityPermission());
  EXPECT_FALSE(shared.requestAccessibilityPermission(nullptr, {}));
  int changes = 0;
  QObject::connect(&shared, &EngineStatus::changed, [&] { ++changes; });
  {
    test::FakeEngineStatus wired;
    wired.running = true;
    SettingsWindowController::setSharedEngine(&wired);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(shared.isRunning());
    EXPECT_TRUE(shared.hasAccessibilityPermission());
    shared.performOneClickFix({});
    EXPECT_EQ(wired.calls, QStringList{QStringLiteral("performOneClickFix")});
    const int before = changes;
    wired.set(wired.permission, false);
    EXPECT_EQ(changes, before + 1);
    EXPECT_FALSE(shared.hasAccessibilityPermission());
    // The shared object outlives this block, so it must let go of the local engine before that
    // engine is destroyed.
    SettingsWindowController::setSharedEngine(nullptr);
  }
  EXPECT_FALSE(shared.isRunning());
}

}  // namespace
}  // namespace corvane

#include "SettingsWindowControllerTest.moc"
