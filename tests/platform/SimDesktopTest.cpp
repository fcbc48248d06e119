/*
 * Drives the simulated platform through the same service interfaces a program would use and checks
 * that they agree. Accessibility, the window list and the workspace all work on one SimDesktop, so
 * a change made through one of them shows in the others. Tests script the desktop or the sim
 * services directly, call the interfaces, and then look at the resulting state, the emitted
 * signals and the recorded calls. Time comes from a simulated clock that the tests move with
 * advance().
 */
#include "platform/sim/SimPlatform.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QPixmap>

using namespace corvane;

namespace {

// Fills in just the fields these tests look at; the rest keep their defaults.
RunningApplication app(int32_t pid, const QString& id, const QString& name,
                       AppActivationPolicy policy = AppActivationPolicy::regular) {
  RunningApplication a;
  a.pid = pid;
  a.bundleIdentifier = id;
  a.localizedName = name;
  a.activationPolicy = policy;
  return a;
}

// Two applications: a browser with two windows and an editor with one behind them.
class SimDesktopTest : public ::testing::Test {
 protected:
  // The order of the calls matters: a window added earlier lies in front of those added later, so
  // the stack is browserFront, browserBack, editor. The tests rely on that order for hit tests and
  // lists.
  void SetUp() override {
    desktop().addApplication(app(100, "org.mozilla.firefox", "Firefox"));
    desktop().addApplication(app(200, "org.kde.kate", "Kate"));
    browserFront = desktop().addWindow(100, QRectF(100, 100, 800, 600), "YouTube");
    browserBack = desktop().addWindow(100, QRectF(0, 0, 400, 300), "Mail");
    editor = desktop().addWindow(200, QRectF(500, 500, 600, 400), "notes.txt");
    desktop().setFrontmostPid(100);
  }
  SimDesktop& desktop() { return platform.desktop(); }

  SimPlatform platform;
  // Window ids as handed out by addWindow. The fixture is built anew for each test, so changes to
  // the desktop don't carry over.
  uint32_t browserFront = 0, browserBack = 0, editor = 0;
};

}  // namespace

TEST_F(SimDesktopTest, AccessibilityReadsFollowTheStackingOrder) {
  AccessibilityService& ax = platform.accessibility();
  // An application's windows come front to back, without those of other applications.
  auto windows = ax.windows(100, 0.05);
  ASSERT_TRUE(windows);
  ASSERT_EQ(windows->size(), 2);
  EXPECT_EQ(windows->at(0).window, browserFront);
  EXPECT_EQ(windows->at(1).window, browserBack);

  // The browser's front window covers (600, 550); the editor is only under it.
  auto hit = ax.elementAtPoint(QPointF(600, 550), 0.05);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->pid, 100);
  EXPECT_EQ(hit->window, browserFront);
  // The editor spans (500, 500) to (1100, 900) and the browser's front window ends at (900, 700),
  // so (1050, 850) meets the editor alone. No window reaches (1800, 50), and the hit test then
  // returns nothing.
  EXPECT_EQ(ax.elementAtPoint(QPointF(1050, 850), 0.05)->window, editor);
  EXPECT_FALSE(ax.elementAtPoint(QPointF(1800, 50), 0.05));

  EXPECT_EQ(ax.focusedWindow(100, 0.05)->window, browserFront);
  // Focus is kept apart from the stacking order: it starts on the browser's front window and moves
  // here without a raise.
  desktop().setFocusedWindow(100, browserBack);
  EXPECT_EQ(ax.focusedWindow(100, 0.05)->window, browserBack);
  EXPECT_EQ(*ax.position({100, browserFront}, 0.05), QPointF(100, 100));
  EXPECT_EQ(*ax.size({100, browserFront}, 0.05), QSizeF(800, 600));
  EXPECT_EQ(*ax.title({200, editor}, 0.05), "notes.txt");
  // An element must name a window of its own application.
  EXPECT_FALSE(ax.position({200, browserFront}, 0.05));
}

TEST_F(SimDesktopTest, WritesAreRecordedInOrderWithTimesAndChangeTheDesktop) {
  AccessibilityService& ax = platform.accessibility();
  ax.setPosition({200, editor}, QPointF(0, 25), 0.05);
  // Simulated time passes between the first two writes, so that their recorded times differ by
  // exactly this step, up to rounding.
  platform.advance(0.018);
  ax.setSize({200, editor}, QSizeF(960, 1055), 0.05);
  ax.setPosition({200, editor}, QPointF(0, 25), 0.05);
  ax.setFrontmost(200, true, 0.05);
  ax.setMain({200, editor}, true, 0.05);
  ax.setFocusedWindow(200, {200, editor}, 0.05);
  ax.raise({200, editor}, 0.05);
  ax.position({200, editor}, 0.05);  // a read, not a write

  const auto writes = platform.simAccessibility().writes();
  using K = AccessibilityCall::Kind;
  // Seven entries for eight calls, since the read of the position at the end isn't recorded. The
  // repeated setPosition stays a separate entry.
  const std::vector<K> expected{K::setPosition, K::setSize,          K::setPosition, K::setFrontmost,
                                K::setMain,     K::setFocusedWindow, K::raise};
  ASSERT_EQ(writes.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(writes[i].kind, expected[i]) << i;
    EXPECT_TRUE(writes[i].succeeded);
    EXPECT_DOUBLE_EQ(writes[i].timeout, 0.05);
  }
  EXPECT_NEAR(writes[1].time - writes[0].time, 0.018, 1e-9);
  // The record carries the argument as a variant, to be read back as the type that was written.
  EXPECT_EQ(writes[1].value.toSizeF(), QSizeF(960, 1055));

  // The position and size writes together make up the new bounds. The window list checked below
  // gives the same answer because it reads the same desktop.
  EXPECT_EQ(desktop().window(editor)->info.bounds, QRectF(0, 25, 960, 1055));
  EXPECT_EQ(desktop().frontmostPid(), 200);
  EXPECT_EQ(desktop().windows().front().info.windowId, editor);
  std::vector<WindowInfo> list;
  ASSERT_TRUE(platform.windowList().copyOnScreenWindows(list));
  EXPECT_EQ(list.front().windowId, editor);
  EXPECT_EQ(list.front().bounds, QRectF(0, 25, 960, 1055));
}

TEST_F(SimDesktopTest, UnresponsiveAndUnreadableApplicationsFail) {
  AccessibilityService& ax = platform.accessibility();
  // This fails the list of windows alone; the focused window can still be asked for.
  desktop().setWindowsReadable(100, false);
  EXPECT_FALSE(ax.windows(100, 0.05));
  EXPECT_EQ(ax.focusedWindow(100, 0.05)->window, browserFront);  // still readable

  // An unresponsive application fails reads and writes alike, including a hit test at a point
  // where its window is the one found.
  desktop().setAccessibilityResponsive(200, false);
  EXPECT_FALSE(ax.focusedWindow(200, 0.05));
  EXPECT_FALSE(ax.setPosition({200, editor}, QPointF(1, 1), 0.03));
  EXPECT_FALSE(ax.elementAtPoint(QPointF(1050, 850), 0.05));
  // The failed write leaves the window where it was, yet it is recorded, with succeeded false and
  // the timeout it was given.
  EXPECT_EQ(desktop().window(editor)->info.bounds, QRectF(500, 500, 600, 400));
  const auto writes = platform.simAccessibility().writes();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_FALSE(writes[0].succeeded);
  EXPECT_DOUBLE_EQ(writes[0].timeout, 0.03);
  EXPECT_FALSE(ax.windows(999, 0.05));  // no such process
}

TEST_F(SimDesktopTest, WindowListShowsOnScreenWindowsAndHidesTitlesWithoutAccess) {
  SimWindow wallpaper;
  wallpaper.info.ownerPid = 300;
  wallpaper.info.bounds = QRectF(0, 0, 1920, 1080);
  wallpaper.info.layer = -2147483623;
  // Marked as part of the desktop, which keeps it out of the list although it is on screen.
  wallpaper.desktopElement = true;
  desktop().addWindow(wallpaper);
  SimWindow minimised;
  minimised.info.ownerPid = 200;
  minimised.info.bounds = QRectF(0, 0, 10, 10);
  minimised.onScreen = false;
  desktop().addWindow(minimised);

  std::vector<WindowInfo> list;
  ASSERT_TRUE(platform.windowList().copyOnScreenWindows(list));
  // Five windows exist, but the wallpaper and the minimised one are left out. The other three come
  // front to back, with the editor last.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].name, "YouTube");
  EXPECT_EQ(list[0].ownerName, "Firefox");
  EXPECT_EQ(list[2].windowId, editor);

  const auto capacity = list.capacity();
  // Without capture access the copy still succeeds and lists the windows, but their titles are
  // empty.
  platform.simWindowList().setScreenCaptureAccess(false);
  EXPECT_FALSE(platform.windowList().screenCaptureAccess());
  ASSERT_TRUE(platform.windowList().copyOnScreenWindows(list));
  EXPECT_EQ(list.capacity(), capacity);  // reused, not reallocated
  EXPECT_TRUE(list[0].name.isEmpty());

  // An unavailable list returns false and empties the vector, so entries from the copy before
  // can't be mistaken for current ones. The failed attempt counts too, which makes three copies.
  platform.simWindowList().setAvailable(false);
  EXPECT_FALSE(platform.windowList().copyOnScreenWindows(list));
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(platform.simWindowList().copyCount(), 3);
}

TEST_F(SimDesktopTest, WorkspaceActivatesRecordsAndNotifies) {
  Workspace& ws = platform.workspace();
  // The simulation has an entry for the program itself, with process id 1, beside the applications
  // the fixture adds.
  EXPECT_EQ(ws.currentProcessId(), 1);
  EXPECT_EQ(ws.runningApplication(1)->bundleIdentifier, "com.corvane.Corvane");
  EXPECT_EQ(ws.frontmostApplication()->pid, 100);

  int activated = 0;
  QObject::connect(&ws, &Workspace::applicationActivated, [&] { ++activated; });
  // Moves the clock before the first call, so that its recorded time can be compared with now() at
  // the end; nothing advances the clock after this.
  platform.advance(0.5);
  EXPECT_TRUE(ws.activate(200, true));
  // An unknown process fails and emits no signal, so `activated` stays at 1, but the attempt is
  // recorded as calls[1].
  EXPECT_FALSE(ws.activate(999, true));
  EXPECT_EQ(ws.frontmostApplication()->bundleIdentifier, "org.kde.kate");
  EXPECT_EQ(desktop().windows().front().info.windowId, editor);
  ASSERT_EQ(activated, 1);

  // Hiding is scripted on the desktop and leaves no record; the unhide that undoes it goes through
  // the workspace and does.
  desktop().setHidden(200, true);
  EXPECT_TRUE(ws.runningApplication(200)->isHidden);
  ws.unhide(200);
  EXPECT_FALSE(ws.runningApplication(200)->isHidden);

  platform.simWorkspace().setApplicationPath("org.gnome.Settings",
                                             "/usr/share/applications/org.gnome.Settings.desktop");
  EXPECT_EQ(ws.applicationPath("org.gnome.Settings"), "/usr/share/applications/org.gnome.Settings.desktop");
  EXPECT_FALSE(ws.applicationPath("missing"));
  QPixmap red(8, 8);
  red.fill(Qt::red);
  platform.simWorkspace().setApplicationIcon("org.gnome.Settings", QIcon(red));
  EXPECT_FALSE(ws.applicationIcon("org.gnome.Settings").isNull());
  // Identifiers are matched with their case, so a lower-case `settings` finds no icon.
  EXPECT_TRUE(ws.applicationIcon("org.gnome.settings").isNull());
  // Setting a null icon takes the earlier one away.
  platform.simWorkspace().setApplicationIcon("org.gnome.Settings", QIcon());
  EXPECT_TRUE(ws.applicationIcon("org.gnome.Settings").isNull());
  EXPECT_TRUE(ws.openUrl(QUrl("https://example.org")));
  // From here on opening fails, but openApplication and reveal are still recorded.
  platform.simWorkspace().setOpenSucceeds(false);
  EXPECT_FALSE(ws.openApplication("/opt/app"));
  EXPECT_FALSE(ws.reveal({QUrl::fromLocalFile("/usr/bin/corvane")}));

  const auto calls = platform.simWorkspace().calls();
  using K = WorkspaceCall::Kind;
  // Two activations, one unhide, then openUrl, openApplication and reveal make six. Looking up
  // paths, icons and applications adds none.
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0].kind, K::activate);
  EXPECT_EQ(calls[0].pid, 200);
  EXPECT_TRUE(calls[0].allWindows);
  EXPECT_DOUBLE_EQ(calls[0].time, platform.clock().now());
  EXPECT_EQ(calls[2].kind, K::unhide);
  EXPECT_EQ(calls[3].target, "https://example.org");
  EXPECT_EQ(calls[4].target, "/opt/app");
  EXPECT_EQ(calls[5].files.value(0).toLocalFile(), "/usr/bin/corvane");
}

TEST_F(SimDesktopTest, LaunchesQuitsAndUserActivationsNotify) {
  SimWorkspace& ws = platform.simWorkspace();
  std::vector<RunningApplication> launched, terminated;
  // Optional, because an activation can be announced without an application, as
  // notifyActivation(std::nullopt) does below.
  std::vector<std::optional<RunningApplication>> activated;
  QObject::connect(&ws, &Workspace::applicationLaunched,
                   [&](const RunningApplication& a) { launched.push_back(a); });
  QObject::connect(&ws, &Workspace::applicationTerminated,
                   [&](const RunningApplication& a) { terminated.push_back(a); });
  QObject::connect(&ws, &Workspace::applicationActivated,
                   [&](const std::optional<RunningApplication>& a) { activated.push_back(a); });

  ws.launch(app(300, "", "Game Booster", AppActivationPolicy::accessory));
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0].localizedName, "Game Booster");
  // The fixture's two, the one just launched and the program itself make four.
  EXPECT_EQ(ws.runningApplications().size(), 4);

  // Emits the same signal as activate() but stands for the user's action, so it isn't recorded as
  // a call. It also makes 200 frontmost, which matters for the terminate below.
  ws.activateByUser(200);
  ws.notifyActivation(std::nullopt);
  ASSERT_EQ(activated.size(), 2u);
  EXPECT_EQ(activated[0]->pid, 200);
  EXPECT_FALSE(activated[1].has_value());

  // Ending the frontmost application removes it together with its windows. No other application
  // moves up, so there is no frontmost one until something is activated.
  ws.terminate(200);
  ASSERT_EQ(terminated.size(), 1u);
  EXPECT_TRUE(terminated[0].isTerminated);
  EXPECT_FALSE(ws.runningApplication(200));
  EXPECT_FALSE(ws.frontmostApplication());
  EXPECT_FALSE(desktop().window(editor));
  EXPECT_TRUE(ws.calls().empty());  // scripting is not a call of the program
}

TEST(SimDisplays, ScriptedDisplaysAndLookups) {
  SimPlatform platform;
  Displays& displays = platform.displays();
  ASSERT_EQ(displays.displays().size(), 1);
  // The default display is 1920 × 1080 with 25 points reserved at the top, which leaves 1080 - 25
  // = 1055.
  EXPECT_EQ(displays.displays()[0].visibleFrame, QRectF(0, 25, 1920, 1055));
  EXPECT_DOUBLE_EQ(displays.primaryHeight(), 1080);

  int changed = 0;
  QObject::connect(&displays, &Displays::displaysChanged, [&] { ++changed; });
  // The whole set is replaced at once, with one signal for both displays.
  platform.simDisplays().setDisplays({SimDisplays::make(1, QRectF(0, 0, 1440, 900)),
                                      SimDisplays::make(2, QRectF(1440, -200, 2560, 1440), 0, 0, 144)});
  EXPECT_EQ(changed, 1);
  // Display 2 spans x from 1440 to 4000 and y from -200 to 1240, so negative coordinates are
  // valid. The point (10, 1000) is below display 1, which ends at 900, and left of display 2, so
  // neither has it.
  EXPECT_EQ(displays.displayAt(QPointF(1500, -100))->id, 2u);
  EXPECT_EQ(displays.displayAt(QPointF(10, 10))->id, 1u);
  EXPECT_FALSE(displays.displayAt(QPointF(10, 1000)));
  EXPECT_DOUBLE_EQ(displays.display(2)->refreshRate, 144);
  EXPECT_DOUBLE_EQ(displays.primaryHeight(), 900);
  EXPECT_EQ(displays.mainDisplay()->id, 1u);
  platform.simDisplays().setMainDisplay(2);
  EXPECT_EQ(displays.mainDisplay()->id, 2u);

  // With no displays there is no main one, but primaryHeight() still answers 1080, so callers get
  // a usable height.
  platform.simDisplays().setDisplays({});
  EXPECT_FALSE(displays.mainDisplay());
  EXPECT_DOUBLE_EQ(displays.primaryHeight(), 1080);
}

TEST(SimAccessibilityTrust, SettableAndCounted) {
  SimPlatform platform;
  EXPECT_TRUE(platform.accessibilityTrust().isProcessTrusted());
  platform.simAccessibilityTrust().setTrusted(false);
  EXPECT_FALSE(platform.accessibilityTrust().isProcessTrusted());
  // The two isProcessTrusted() calls are counted; setTrusted() isn't.
  EXPECT_EQ(platform.simAccessibilityTrust().checkCount(), 2);
}
