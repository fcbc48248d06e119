/*
 * Drives the snap manager against a simulated desktop and checks which window it picks, what it
 * writes to that window and when. A snap finds the focused window on the calling thread and leaves
 * the accessibility writes to a queue, so a test has to run due work or advance the simulated
 * clock before it looks at the writes or the resulting frame. The simulated services record their
 * calls, and tests with several phases clear those records in between. Frames the manager
 * remembers for restoring are looked up by process id and window id together.
 */
#include "snapping/WindowSnapManager.h"

#include "model/SettingsStore.h"
#include "platform/sim/SimPlatform.h"
#include "snapping/WindowSnapGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace corvane;
using T = WindowSnapTarget;
using Kind = AccessibilityCall::Kind;

namespace {

RunningApplication snapApp(int32_t pid, QString bundle,
                       AppActivationPolicy policy = AppActivationPolicy::regular) {
  RunningApplication a;
  a.pid = pid;
  a.bundleIdentifier = std::move(bundle);
  a.localizedName = QStringLiteral("App %1").arg(pid);
  a.activationPolicy = policy;
  return a;
}

// One 1920 × 1080 display with a 25-point bar: the visible frame is (0, 0, 1920, 1055)
// y-up. With margin 8 and gap 8 the left half is (8, 8, 950, 1039) y-up, which is
// (8, 33, 950, 1039) in global space.
const QRectF kLeftHalf(8, 33, 950, 1039);
// The size is 1920 - 16 by 1055 - 16, and y = 33 is the 25-point bar plus the margin of 8. The
// left half follows from it as (1904 - 4) / 2 = 950.
const QRectF kMaximized(8, 33, 1904, 1039);

// Kept apart from the test fixture so that a table-driven test can build a fresh desktop for each
// row. Member order matters: settings need the defaults and the platform, and the manager needs
// the platform and the settings, so each is declared after what it uses.
struct Scene {
  Scene() {
    // Pid 1 plays the part of this process, which must not be chosen as a snap target.
    desktop().addApplication(snapApp(1, "com.corvane.Corvane"));
    desktop().addApplication(snapApp(100, "org.example.editor"));
    editorWindow = desktop().addWindow(100, {100, 100, 800, 600}, "Editor");
    desktop().setFrontmostPid(100);
    // With animation off a snap is a single group of three writes; tests of the animation switch
    // it on themselves.
    settings.windowSnapAnimate.set(false);
  }
  SimDesktop& desktop() { return platform.desktop(); }
  // Gives the frame in global, y-down space, so it compares directly with kLeftHalf and kMaximized
  // but not with the y-up frame of a focused window. The window must still exist.
  QRectF frameOf(uint32_t window) { return desktop().window(window)->info.bounds.value(); }
  std::vector<AccessibilityCall> writes() { return platform.simAccessibility().writes(); }
  void clearCalls() {
    platform.simAccessibility().clearCalls();
    platform.simWorkspace().clearCalls();
  }

  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore settings{defaults, platform.mainScheduler(), platform.clock()};
  WindowSnapManager manager{platform, settings};
  uint32_t editorWindow = 0;
};

class WindowSnapManagerTest : public ::testing::Test, public Scene {};

}  // namespace

TEST_F(WindowSnapManagerTest, ImmediateSnapWritesPositionSizePositionOnTheSnapQueue) {
  EXPECT_EQ(manager.snapQueue().label(), "com.corvane.windowsnap");
  manager.snapFocusedWindow(T::left, SnapFraction::half);
  EXPECT_TRUE(writes().empty());  // nothing is written on the main thread
  // An immediate snap is due at once, so the clock need not move.
  platform.runDue();
  const auto w = writes();
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[0].kind, Kind::setPosition);
  EXPECT_EQ(w[0].value.toPointF(), kLeftHalf.topLeft());
  EXPECT_EQ(w[1].kind, Kind::setSize);
  EXPECT_EQ(w[1].value.toSizeF(), kLeftHalf.size());
  // The position is written a second time after the size, so three writes make one complete
  // placement.
  EXPECT_EQ(w[2].kind, Kind::setPosition);
  EXPECT_EQ(w[2].timeout, WindowSnapManager::kMessagingTimeout);
  EXPECT_EQ(frameOf(editorWindow), kLeftHalf);
  // Snapping also remembers the application it acted on, without a separate call to record it.
  EXPECT_EQ(manager.lastActiveAppPID(), 100);
  EXPECT_TRUE(platform.simWorkspace().calls().empty());  // already frontmost: no activation
}

TEST_F(WindowSnapManagerTest, ChoosesTheApplication) {
  // Each row adds one condition to the desktop; expected: the pid acted on (0: none).
  struct Row {
    const char* name;
    // Changes a fresh scene before the lookup; the editor, pid 100, is in front when it starts.
    std::function<void(Scene&)> script;
    int32_t expected;
    // True where the chosen application is not the frontmost one and must first be activated.
    bool activates;
  };
  const Row rows[] = {
      {"frontmost foreign application", [](auto&) {}, 100, false},
      {"frontmost is this process: the remembered one",
       [](auto& t) {
         // Must run while the editor is still in front, as it is the frontmost application that
         // gets remembered.
         t.manager.recordActiveApplication();
         t.desktop().setFrontmostPid(1);
       },
       100, true},
      {"frontmost carries a com.corvane identifier: the remembered one",
       [](auto& t) {
         t.manager.recordActiveApplication();
         t.desktop().addApplication(snapApp(7, "com.corvane.helper"));
         t.desktop().setFrontmostPid(7);
       },
       100, true},
      {"remembered one has ended: the topmost ordinary window's owner",
       [](auto& t) {
         t.manager.recordActiveApplication();
         t.desktop().addApplication(snapApp(200, "org.example.viewer"));
         t.desktop().addWindow(200, {0, 0, 400, 400});
         // The remembered pid is now stale, so the lookup has to go on to the window list, where
         // the viewer owns the topmost ordinary window.
         t.platform.simWorkspace().terminate(100);
         t.desktop().setFrontmostPid(1);
       },
       200, true},
      {"no application at all",
       [](auto& t) {
         t.desktop().setFrontmostPid(std::nullopt);
         t.desktop().removeApplication(100);
       },
       0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new scene for each row keeps a remembered pid or an added application from reaching the
    // next one.
    Scene fixture;
    row.script(fixture);
    // Drops whatever the setup and the script caused, so the calls checked below come from the
    // lookup alone.
    fixture.clearCalls();
    const auto focused = fixture.manager.getFocusedWindow();
    EXPECT_EQ(focused ? focused->pid : 0, row.expected);
    const auto calls = fixture.platform.simWorkspace().calls();
    EXPECT_EQ(!calls.empty(), row.activates);
    if (row.activates && !calls.empty()) {
      EXPECT_EQ(calls[0].kind, WorkspaceCall::Kind::activate);
      EXPECT_EQ(calls[0].pid, row.expected);
      EXPECT_TRUE(calls[0].allWindows);
    }
  }
}

TEST_F(WindowSnapManagerTest, TopmostWindowSkipsEveryUnsuitableWindow) {
  // With the editor gone and this process in front, the lookup is left with the window list.
  desktop().removeApplication(100);
  desktop().setFrontmostPid(1);
  desktop().addApplication(snapApp(300, "org.example.accessory", AppActivationPolicy::accessory));
  desktop().addApplication(snapApp(301, "com.corvane.tools"));
  desktop().addApplication(snapApp(302, "org.example.small"));
  desktop().addApplication(snapApp(303, ""));  // no identifier passes
  // Front to back: each window but the last fails one test.
  desktop().addWindow(302, {0, 0, 400, 400}, "menu", 25);  // layer not 0
  desktop().addWindow(1, {0, 0, 400, 400}, "ours");        // this process
  // Filled in by hand because this case depends on the alpha value, which the other windows here
  // leave alone.
  SimWindow faint;
  faint.info.ownerPid = 302;
  faint.info.layer = 0;
  faint.info.bounds = QRectF(0, 0, 400, 400);
  faint.info.alpha = 0.1;
  desktop().addWindow(faint);                  // alpha not above 0.1
  desktop().addWindow(302, {0, 0, 50, 400});   // not wider than 50
  desktop().addWindow(302, {0, 0, 400, 50});   // not higher than 50
  desktop().addWindow(300, {0, 0, 400, 400});  // accessory application
  desktop().addWindow(301, {0, 0, 400, 400});  // com.corvane identifier
  desktop().addWindow(303, {10, 10, 400, 400});
  // The last window is the only one owned by 303, so a filter that let an earlier one through
  // would show up as pid 1, 300, 301 or 302.
  const auto focused = manager.getFocusedWindow();
  ASSERT_TRUE(focused);
  EXPECT_EQ(focused->pid, 303);

  // Without it nothing is left, and a snap writes nothing.
  platform.simWorkspace().terminate(303);
  // Puts this process in front again, since the lookup above asked for 303 to be activated.
  desktop().setFrontmostPid(1);
  EXPECT_FALSE(manager.getFocusedWindow());
  manager.snapFocusedWindow(T::left, SnapFraction::half);
  // Moves well past any delay, so that a late write would be seen too.
  platform.advance(1);
  EXPECT_TRUE(writes().empty());
}

TEST_F(WindowSnapManagerTest, ReadsTheWindowFrameAndItsScreen) {
  platform.simDisplays().setDisplays(
      {SimDisplays::make(1, {0, 0, 1920, 1080}), SimDisplays::make(2, {1920, 0, 1280, 800}, 0, 0)});
  desktop().setWindowFrame(editorWindow, {2000, 100, 400, 300});
  const auto focused = manager.getFocusedWindow();
  ASSERT_TRUE(focused);
  EXPECT_EQ(focused->frame, QRectF(2000, 680, 400, 300));  // y-up: 1080 − 400
  EXPECT_EQ(focused->screen.id, 2u);
  // Centre on no screen but overlapping one: that one.
  desktop().setWindowFrame(editorWindow, {3000, 700, 400, 300});
  // The centre has x = 3000 + 200 = 3200, exactly the right edge of the second display, which
  // half-open containment leaves out. The overlap therefore decides.
  EXPECT_EQ(manager.getFocusedWindow()->screen.id, 2u);
  // On none: the main display.
  desktop().setWindowFrame(editorWindow, {9000, 700, 400, 300});
  EXPECT_EQ(manager.getFocusedWindow()->screen.id, 1u);
}

TEST_F(WindowSnapManagerTest, AnimationStepsEasingAndExactFinalWrite) {
  // The step count is the duration times 60, rounded down and kept between 6 and 3600: 0.116 gives
  // 6.96 and so 6, 0.18 gives 10.8 and so 10. Not-a-number falls to the lower limit, and 1e300
  // stops at the upper one.
  const struct {
    double duration;
    int steps;
  } rows[] = {{0.05, 6}, {0.1, 6}, {0.116, 6}, {0.12, 7}, {0.18, 10}, {0.5, 30}, {NAN, 6}, {1e300, 3600}};
  for (const auto& row : rows)
    EXPECT_EQ(WindowSnapManager::animationSteps(row.duration), row.steps) << row.duration;

  settings.windowSnapAnimate.set(true);
  settings.windowSnapAnimationDuration.set(0.18);
  // Must be read before the snap, because the eased positions are measured from this frame.
  const QRectF start = frameOf(editorWindow);
  manager.snapFocusedWindow(T::maximize, SnapFraction::half);
  // The flag is set as soon as the call returns, before any tick has run.
  EXPECT_TRUE(manager.isAnimating());
  platform.advance(1);
  EXPECT_FALSE(manager.isAnimating());

  const auto w = writes();
  ASSERT_EQ(w.size(), 33u);  // 10 ticks of three writes, then the exact target once more
  for (int step = 1; step <= 10; ++step) {
    const AccessibilityCall& position = w[(step - 1) * 3];
    const AccessibilityCall& size = w[(step - 1) * 3 + 1];
    // Ticks are 0.18 / 10 = 0.018 apart. The first is already step 1, so no write is spent on
    // repeating the starting frame.
    EXPECT_NEAR(position.time - w[0].time, (step - 1) * 0.018, 1e-9) << step;
    // The easing is cubic and slows towards the end: step 1 covers 1 - 0.729 = 0.271 of the way
    // and step 10 all of it.
    const double e = 1 - std::pow(1 - step / 10.0, 3);
    EXPECT_NEAR(position.value.toPointF().x(), start.x() + (kMaximized.x() - start.x()) * e, 1e-9) << step;
    EXPECT_NEAR(position.value.toPointF().y(), start.y() + (kMaximized.y() - start.y()) * e, 1e-9) << step;
    EXPECT_NEAR(size.value.toSizeF().width(), start.width() + (kMaximized.width() - start.width()) * e, 1e-9);
  }
  // The midpoint: t = 0.5 gives e = 0.875.
  EXPECT_NEAR(w[12].value.toPointF().x(), start.x() + (kMaximized.x() - start.x()) * 0.875, 1e-9);
  // Compared exactly, unlike the ticks: the closing group writes the target itself, so no
  // interpolation rounding stays in the window's frame.
  EXPECT_EQ(w[30].value.toPointF(), kMaximized.topLeft());
  EXPECT_EQ(w[31].value.toSizeF(), kMaximized.size());
  EXPECT_EQ(w[32].value.toPointF(), kMaximized.topLeft());
  EXPECT_EQ(frameOf(editorWindow), kMaximized);
}

TEST_F(WindowSnapManagerTest, ShortOrDisabledAnimationsWriteOnce) {
  for (const auto& [animate, duration] :
       {std::pair{false, 0.18}, std::pair{true, 0.04}, std::pair{true, 0.0}}) {
    clearCalls();
    settings.windowSnapAnimate.set(animate);
    settings.windowSnapAnimationDuration.set(duration);
    manager.snapFocusedWindow(T::left, SnapFraction::half);
    platform.advance(1);
    // From the second row on the window already has the left-half frame, yet the three writes are
    // made again: an unchanged target is not skipped.
    EXPECT_EQ(writes().size(), 3u) << animate << " " << duration;
  }
}

TEST_F(WindowSnapManagerTest, ASecondSnapCancelsTheRunningAnimation) {
  settings.windowSnapAnimate.set(true);
  settings.windowSnapAnimationDuration.set(0.18);
  manager.snapFocusedWindow(T::maximize, SnapFraction::half);
  platform.advance(0.04);  // three ticks of the first animation
  // Ticks fall at 0, 0.018 and 0.036, and the fourth would come at 0.054.
  ASSERT_EQ(writes().size(), 9u);
  const QRectF midway = frameOf(editorWindow);
  clearCalls();

  manager.snapFocusedWindow(T::left, SnapFraction::half);
  platform.advance(1);
  const auto w = writes();
  // Any tick left over from the first animation would add three more writes to this count.
  ASSERT_EQ(w.size(), 33u);  // only the second animation ran
  // It starts from the frame read for the second snap.
  const double e1 = 1 - std::pow(0.9, 3);
  EXPECT_NEAR(w[0].value.toPointF().x(), midway.x() + (kLeftHalf.x() - midway.x()) * e1, 1e-9);
  EXPECT_EQ(frameOf(editorWindow), kLeftHalf);
  EXPECT_FALSE(manager.isAnimating());
}

TEST_F(WindowSnapManagerTest, RestoreReturnsToTheFrameBeforeTheFirstSnap) {
  const QRectF original = frameOf(editorWindow);
  // Never snapped: the current frame is written back unchanged.
  manager.snapFocusedWindow(T::restore, SnapFraction::half);
  platform.advance(1);
  EXPECT_EQ(frameOf(editorWindow), original);
  // With nothing remembered, restore still goes through the normal write path rather than
  // returning early.
  EXPECT_EQ(writes().size(), 3u);

  manager.snapFocusedWindow(T::left, SnapFraction::half);
  platform.advance(1);
  manager.snapFocusedWindow(T::maximize, SnapFraction::half);
  platform.advance(1);
  EXPECT_EQ(frameOf(editorWindow), kMaximized);
  manager.snapFocusedWindow(T::restore, SnapFraction::half);
  platform.advance(1);
  // The second snap did not overwrite what the first one remembered; otherwise this would be the
  // left-half frame.
  EXPECT_EQ(frameOf(editorWindow), original);
  // A restore uses up the entry, so the next snap remembers a new starting frame.
  EXPECT_FALSE(manager.unscaledFrame({100, editorWindow}));
}

TEST_F(WindowSnapManagerTest, RememberedFramesArePerWindowAndDieWithTheirProcess) {
  const QRectF firstOriginal = frameOf(editorWindow);
  const QRectF secondOriginal(300, 200, 640, 480);
  const uint32_t second = desktop().addWindow(100, secondOriginal, "Second");

  // Both windows belong to pid 100, so the focused window has to be set before each snap to say
  // which one is meant.
  desktop().setFocusedWindow(100, editorWindow);
  manager.snapFocusedWindow(T::left, SnapFraction::half);
  platform.advance(1);
  desktop().setFocusedWindow(100, second);
  manager.snapFocusedWindow(T::maximize, SnapFraction::half);
  platform.advance(1);

  // Each window returns to its own frame, not to the application's first one.
  manager.snapFocusedWindow(T::restore, SnapFraction::half);
  platform.advance(1);
  EXPECT_EQ(frameOf(second), secondOriginal);
  desktop().setFocusedWindow(100, editorWindow);
  manager.snapFocusedWindow(T::restore, SnapFraction::half);
  platform.advance(1);
  EXPECT_EQ(frameOf(editorWindow), firstOriginal);

  // A closed window's entry goes at the next snap of its application.
  manager.snapFocusedWindow(T::left, SnapFraction::half);
  platform.advance(1);
  desktop().setFocusedWindow(100, second);
  manager.snapFocusedWindow(T::left, SnapFraction::half);
  platform.advance(1);
  desktop().removeWindow(editorWindow);
  manager.snapFocusedWindow(T::maximize, SnapFraction::half);
  platform.advance(1);
  EXPECT_FALSE(manager.unscaledFrame({100, editorWindow}));
  // The clean-up removes only entries of closed windows; the one for the open window must survive
  // it.
  EXPECT_TRUE(manager.unscaledFrame({100, second}));

  // A process that ends takes its frames along; a newcomer with the same pid and
  // window id restores to its own current frame.
  platform.simWorkspace().terminate(100);
  // Here no further snap is needed: the end of the process alone removes its entries.
  EXPECT_FALSE(manager.unscaledFrame({100, second}));
  desktop().addApplication(snapApp(100, "org.example.other"));
  // Filled in by hand so that it can take over the old window id, which together with pid 100
  // gives the same key as before.
  SimWindow reused;
  reused.info.windowId = second;
  reused.info.ownerPid = 100;
  reused.info.layer = 0;
  reused.info.bounds = QRectF(50, 60, 700, 500);
  desktop().addWindow(reused);
  desktop().setFrontmostPid(100);
  manager.snapFocusedWindow(T::restore, SnapFraction::half);
  platform.advance(1);
  // A leftover entry would have brought back (300, 200, 640, 480) instead.
  EXPECT_EQ(frameOf(second), QRectF(50, 60, 700, 500));
}

TEST_F(WindowSnapManagerTest, ThrowToTheAdjacentDisplay) {
  manager.throwFocusedWindow(true);  // one display: nothing
  platform.advance(1);
  EXPECT_TRUE(writes().empty());

  platform.simDisplays().setDisplays(
      {SimDisplays::make(1, {0, 0, 1000, 800}, 0, 0), SimDisplays::make(2, {1000, 0, 1000, 800}, 0, 0)});
  // Without a margin the numbers match the two-screen case of the geometry test.
  settings.windowSnapOuterMargin.set(0);
  // (600, 100, 400, 300) y-up is (600, 400, 400, 300) in global space.
  desktop().setWindowFrame(editorWindow, {600, 400, 400, 300});
  // The result flips back to global space as y = 800 - 62.5 - 300 = 437.5.
  manager.throwFocusedWindow(true);
  platform.advance(1);
  // (1360, 62.5, 400, 300) y-up.
  EXPECT_EQ(frameOf(editorWindow), QRectF(1360, 437.5, 400, 300));
  // A throw moves the window without remembering a frame, so it gives a later restore nothing to
  // return to.
  EXPECT_FALSE(manager.unscaledFrame({100, editorWindow}));
}
