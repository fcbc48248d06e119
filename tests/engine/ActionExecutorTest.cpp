#include "engine/ActionExecutor.h"
#include "platform/sim/SimPlatform.h"
#include "support/PostedEventText.h"
#include "support/RecordingEngineServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace corvane;
using namespace corvane::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Lines = std::vector<std::string>;

// A simulated desktop with recording services and an executor made on it.
struct World {
  explicit World(bool dockAvailable = false, bool scriptsAvailable = false) {
    platform.desktop().setPointer(QPointF(300, 200));
    platform.simDisplays().setDisplays(
        {DisplayInfo{1, "Main", QRectF(0, 0, 1600, 1000), QRectF(0, 0, 1600, 1000)}});
    platform.simDockNotifier().setAvailable(dockAvailable);
    platform.simScriptRunner().setAvailable(scriptsAvailable);
    executor = std::make_unique<ActionExecutor>(platform, EngineServices::shared());
    origin = platform.clock().now();
  }

  // Everything the executor did, grouped by where it went: the shell, the
  // workspace, the engine services, scripts, then the posted events.
  Lines record() {
    Lines lines;
    for (const QString& name : platform.simDockNotifier().sentNames())
      lines.push_back("dock:" + name.toStdString());
    for (const WorkspaceCall& call : platform.simWorkspace().calls())
      lines.push_back("open:" + call.target.toStdString());
    for (const std::string& call : fakes.log.calls) lines.push_back(call);
    for (const ScriptCall& call : platform.simScriptRunner().calls())
      lines.push_back(std::string(call.kind == ScriptCall::Kind::run ? "script:" : "interpreter:") +
                      call.source.toStdString());
    for (const std::string& line : describe(platform.simEventPoster().posted(), origin))
      lines.push_back(line);
    return lines;
  }

  Lines run(const ButtonAction& action, double settle = 0.2) {
    executor->executeAction(action);
    platform.advance(settle);
    return record();
  }

  SimPlatform platform;
  RecordingEngineServices fakes;
  std::unique_ptr<ActionExecutor> executor;
  double origin = 0;
};

ButtonAction system(SystemAction action) {
  return ButtonAction::systemAction(action);
}

std::string key(int ms, const char* type, int keyCode, uint64_t flags, int state = 0,
                const char* tap = "hid") {
  return QString::asprintf("%d %s %s k%d f0x%llx s%d", ms, tap, type, keyCode, (unsigned long long)flags,
                           state)
      .toStdString();
}

Lines shortcut(int keyCode, uint64_t flags) {
  return {key(0, "keyDown", keyCode, flags), key(25, "keyUp", keyCode, flags)};
}

Lines controlChord(int keyCode) {
  return {key(0, "flagsChanged", 59, 0x40000), key(15, "keyDown", keyCode, 0x240000),
          key(35, "keyUp", keyCode, 0x240000), key(50, "flagsChanged", 59, 0)};
}

Lines spaceSwitch(int keyCode) {
  Lines lines;
  auto both = [&](int ms, const char* type, int code, uint64_t flags) {
    lines.push_back(key(ms, type, code, flags, 1, "hid"));
    lines.push_back(key(ms, type, code, flags, 1, "session"));
  };
  both(0, "keyDown", 59, 0x40000);
  both(15, "keyDown", keyCode, 0x240000);
  both(35, "keyUp", keyCode, 0x240000);
  both(50, "keyUp", 59, 0);
  return lines;
}

Lines media(int keyType) {
  return {QString::asprintf("0 hid systemDefined f0xa00 sub8 d1=0x%x d2=-1", (keyType << 16) | 0xA00)
              .toStdString(),
          QString::asprintf("0 hid systemDefined f0xb00 sub8 d1=0x%x d2=-1", (keyType << 16) | 0xB00)
              .toStdString()};
}

Lines scroll(int vertical, int horizontal) {
  return {QString::asprintf("0 hid scroll (300,200) p%d,%d fp%d,%d c1 ph2", vertical, horizontal,
                            vertical * 65536, horizontal * 65536)
              .toStdString()};
}

constexpr uint64_t cmd = 0x100000, shift = 0x20000, opt = 0x80000, ctrl = 0x40000;

struct Row {
  SystemAction action;
  Lines withoutDock;
  std::optional<Lines> withDock;  // absent: the same as without
};

std::vector<Row> allRows() {
  using S = SystemAction;
  const Lines missionControlDock = {"dock:com.apple.expose.awake"};
  const Lines appExposeDock = {"dock:com.apple.expose.front.awake"};
  return {
      {S::missionControl, controlChord(126), missionControlDock},
      {S::appExpose, controlChord(125), appExposeDock},
      {S::showDesktop, shortcut(99, cmd), Lines{"dock:com.apple.showdesktop.awake"}},
      {S::launchpad, shortcut(118, 0), Lines{"dock:com.apple.launchpad.toggle"}},
      {S::threeFingerSwipeLeft, spaceSwitch(123), {}},
      {S::threeFingerSwipeRight, spaceSwitch(124), {}},
      {S::threeFingerSwipeUp, controlChord(126), missionControlDock},
      {S::threeFingerSwipeDown, controlChord(125), appExposeDock},
      {S::switchAppWindows, shortcut(50, cmd), {}},
      {S::switchAppWindowsReverse, shortcut(50, cmd | shift), {}},
      {S::appSwitcher, shortcut(48, cmd), {}},
      {S::focusNextWindow, shortcut(118, ctrl), {}},
      {S::swipeBack, shortcut(33, cmd), {}},
      {S::swipeForward, shortcut(30, cmd), {}},
      {S::spaceLeft, spaceSwitch(123), {}},
      {S::spaceRight, spaceSwitch(124), {}},
      {S::volumeUp, media(0), {}},
      {S::volumeDown, media(1), {}},
      {S::mute, media(7), {}},
      {S::playPause, media(16), {}},
      {S::nextTrack, media(17), {}},
      {S::previousTrack, media(18), {}},
      {S::brightnessUp, media(2), {}},
      {S::brightnessDown, media(3), {}},
      {S::smartZoom, shortcut(24, cmd | opt), {}},
      {S::zoomIn, shortcut(24, cmd), {}},
      {S::zoomOut, shortcut(27, cmd), {}},
      {S::doubleClick, {"0 hid leftMouseDown (300,200) b0 c2", "0 hid leftMouseUp (300,200) b0 c2"}, {}},
      {S::middleClick, {"0 hid otherMouseDown (300,200) b2 c0", "20 hid otherMouseUp (300,200) b2 c0"}, {}},
      {S::scrollUp, scroll(10, 0), {}},
      {S::scrollDown, scroll(-10, 0), {}},
      {S::horizontalScrollLeft, scroll(0, 10), {}},
      {S::horizontalScrollRight, scroll(0, -10), {}},
      {S::copy, shortcut(8, cmd), {}},
      {S::paste, shortcut(9, cmd), {}},
      {S::cut, shortcut(7, cmd), {}},
      {S::undo, shortcut(6, cmd), {}},
      {S::redo, shortcut(6, cmd | shift), {}},
      {S::toggleDropShelf, {"dropShelf.show:(300,200)"}, {}},
      {S::scrubVideoForward, shortcut(124, 0x200000), {}},
      {S::scrubVideoBackward, shortcut(123, 0x200000), {}},
      {S::cycleNextTab, shortcut(30, cmd | shift), {}},
      {S::cyclePreviousTab, shortcut(33, cmd | shift), {}},
      {S::showRadialMenu, {"radialMenu.show:(300,200)"}, {}},
      {S::showWindowRadialDial, {"windowDial.show:(300,200)"}, {}},
      {S::snapLeft, {"windowSnap.snap:left:half"}, {}},
      {S::snapRight, {"windowSnap.snap:right:half"}, {}},
      {S::snapTop, {"windowSnap.snap:top:half"}, {}},
      {S::snapBottom, {"windowSnap.snap:bottom:half"}, {}},
      {S::snapTopLeft, {"windowSnap.snap:topLeft:half"}, {}},
      {S::snapTopRight, {"windowSnap.snap:topRight:half"}, {}},
      {S::snapBottomLeft, {"windowSnap.snap:bottomLeft:half"}, {}},
      {S::snapBottomRight, {"windowSnap.snap:bottomRight:half"}, {}},
      {S::snapMaximize, {"windowSnap.snap:maximize:half"}, {}},
      {S::snapAlmostMaximize, {"windowSnap.snap:almostMaximize:half"}, {}},
      {S::snapCenter, {"windowSnap.snap:center:half"}, {}},
      {S::snapRestore, {"windowSnap.snap:restore:half"}, {}},
      {S::snapNextDisplay, {"windowSnap.throw:next"}, {}},
      {S::snapPrevDisplay, {"windowSnap.throw:previous"}, {}},
  };
}

}  // namespace

TEST(ActionExecutorTest, EverySystemActionWithAndWithoutTheShellService) {
  const std::vector<Row> rows = allRows();
  ASSERT_EQ(rows.size(), kAllSystemActions.size());
  for (bool dock : {false, true}) {
    for (size_t i = 0; i < rows.size(); ++i) {
      const Row& row = rows[i];
      ASSERT_EQ(row.action, kAllSystemActions[i]);
      SCOPED_TRACE(toString(row.action).toStdString() + (dock ? " with the shell service" : " without it"));
      World world(dock);
      EXPECT_EQ(world.run(system(row.action)), dock && row.withDock ? *row.withDock : row.withoutDock);
      for (const PostedEvent& posted : world.platform.simEventPoster().posted()) {
        EXPECT_FALSE(posted.event.hasField(EventField::eventSourceUserData));
        EXPECT_FALSE(posted.pid.has_value());
      }
    }
  }
}

TEST(ActionExecutorTest, ReturnsBeforeAnythingRunsAndIgnoresInertActions) {
  World world;
  world.executor->executeAction(system(SystemAction::copy));
  world.executor->executeAction(ButtonAction::doNothing());
  world.executor->executeAction(ButtonAction::passThrough());
  EXPECT_THAT(world.record(), IsEmpty());
  world.platform.runDue();
  EXPECT_EQ(world.record(), Lines{key(0, "keyDown", 8, cmd)});
  world.platform.advance(1);
  EXPECT_EQ(world.record(), shortcut(8, cmd));
}

TEST(ActionExecutorTest, ActionsAndDelayedStepsOfAGoneExecutorAreDropped) {
  World world;
  world.executor->executeAction(system(SystemAction::paste));
  world.executor.reset();
  world.platform.advance(1);
  EXPECT_THAT(world.record(), IsEmpty());

  World started;
  started.executor->executeAction(system(SystemAction::paste));
  started.platform.runDue();
  started.executor.reset();
  started.platform.advance(1);
  EXPECT_EQ(started.record(), Lines{key(0, "keyDown", 9, cmd)});
}

TEST(ActionExecutorTest, ShortcutFlagsKeepOnlyModifiersAndMarkArrowsAsKeypad) {
  World world;
  // command + function on Left Arrow: the function bit goes, the keypad bit comes.
  EXPECT_EQ(world.run(ButtonAction::keyboardShortcut({123, 0x900000, "←"})), shortcut(123, 0x300000));

  World letters;
  EXPECT_EQ(letters.run(ButtonAction::keyboardShortcut({40, cmd | 0x10000 | 0x800000, "K"})),
            shortcut(40, cmd));
}

TEST(ActionExecutorTest, SpaceSwitchesCloserThanTheGapAreDropped) {
  World world;
  world.executor->executeAction(system(SystemAction::spaceLeft));
  world.platform.advance(0.1);
  world.executor->executeAction(system(SystemAction::spaceRight));
  world.platform.advance(0.3);
  EXPECT_EQ(world.record(), spaceSwitch(123));

  World spaced;
  spaced.executor->executeAction(system(SystemAction::spaceLeft));
  spaced.platform.advance(0.15);
  spaced.executor->executeAction(system(SystemAction::spaceRight));
  spaced.platform.advance(0.3);
  EXPECT_EQ(spaced.platform.simEventPoster().count(), 16u);
}

TEST(ActionExecutorTest, SpaceSwitchScriptFallsBackToTheInterpreter) {
  const std::string script = "tell application \"System Events\" to key code 124 using control down";
  World world(false, true);
  const Lines lines = world.run(system(SystemAction::spaceRight));
  EXPECT_EQ(lines.front(), "script:" + script);
  EXPECT_EQ(lines.size(), 1 + spaceSwitch(124).size());

  World failing(false, true);
  failing.platform.simScriptRunner().setRunFails(true);
  failing.platform.simScriptRunner().setLaunchFails(true);  // ignored
  const Lines failed = failing.run(system(SystemAction::spaceLeft));
  EXPECT_EQ(failed[0], "script:tell application \"System Events\" to key code 123 using control down");
  EXPECT_EQ(failed[1], "interpreter:tell application \"System Events\" to key code 123 using control down");
  EXPECT_EQ(failed.size(), 2 + spaceSwitch(123).size());
}

TEST(ActionExecutorTest, LaunchersOpenTheInstalledApplicationInsteadOfTheChord) {
  World world;
  world.platform.simWorkspace().setApplicationPath("com.apple.exposelauncher", "/opt/expose/expose.desktop");
  world.platform.simWorkspace().setApplicationPath("com.apple.launchpad.launcher", "/opt/launcher.desktop");
  world.run(system(SystemAction::missionControl));
  EXPECT_EQ(world.run(system(SystemAction::launchpad)),
            (Lines{"open:/opt/expose/expose.desktop", "open:/opt/launcher.desktop"}));
}

TEST(ActionExecutorTest, DropShelfToggleHidesAVisibleShelfWithoutShowingIt) {
  World world;
  world.fakes.dropShelf.visible = true;
  EXPECT_EQ(world.run(system(SystemAction::toggleDropShelf)),
            (Lines{"dropShelf.hideShelf", "dropShelf.hidePanel"}));

  World blind;
  blind.platform.simEventPoster().setPointerAvailable(false);
  EXPECT_EQ(blind.run(system(SystemAction::toggleDropShelf)), Lines{"dropShelf.show:none"});
}

TEST(ActionExecutorTest, OverlayPointFallsBackToTheMainScreenThenAFixedPoint) {
  World world;
  world.platform.simEventPoster().setPointerAvailable(false);
  EXPECT_EQ(world.run(system(SystemAction::showRadialMenu)), Lines{"radialMenu.show:(800,500)"});

  World bare;
  bare.platform.simEventPoster().setPointerAvailable(false);
  bare.platform.simDisplays().setDisplays({});
  EXPECT_EQ(bare.run(system(SystemAction::showWindowRadialDial)), Lines{"windowDial.show:(500,400)"});
}

TEST(ActionExecutorTest, ClicksWithoutAPointerLocationGoToTheOrigin) {
  World world;
  world.platform.simEventPoster().setPointerAvailable(false);
  EXPECT_THAT(world.run(system(SystemAction::doubleClick)),
              ElementsAre("0 hid leftMouseDown (0,0) b0 c2", "0 hid leftMouseUp (0,0) b0 c2"));
}

TEST(ActionExecutorTest, DelayedStepsOfTwoActionsInterleave) {
  World world;
  world.executor->executeAction(system(SystemAction::copy));
  world.platform.advance(0.01);
  world.executor->executeAction(system(SystemAction::paste));
  world.platform.advance(0.1);
  EXPECT_EQ(world.record(), (Lines{key(0, "keyDown", 8, cmd), key(10, "keyDown", 9, cmd),
                                   key(25, "keyUp", 8, cmd), key(35, "keyUp", 9, cmd)}));
}

TEST(ActionExecutorTest, ManyWaitingActionsRunInTheOrderTheyCameIn) {
  World world;
  // More than wait in the executor's own ring: the rest still run, in order.
  const int count = int(ActionExecutor::kPendingCapacity) + 6;
  for (int i = 0; i < count; ++i)
    world.executor->executeAction(
        ButtonAction::keyboardShortcut(KeyShortcut{uint16_t(i), 0, QStringLiteral("k")}));
  world.executor->executeAction(ButtonAction::doNothing());
  world.executor->executeAction(system(SystemAction::copy));
  world.platform.runDue();
  std::vector<int> keys;
  for (const PostedEvent& posted : world.platform.simEventPoster().posted())
    if (posted.event.type() == EventType::keyDown)
      keys.push_back(int(posted.event.integerField(EventField::keyboardEventKeycode)));
  ASSERT_EQ(keys.size(), size_t(count) + 1);
  for (int i = 0; i < count; ++i) EXPECT_EQ(keys[size_t(i)], i);
  EXPECT_EQ(keys.back(), 8);
}

TEST(ActionExecutorThreadedTest, ActionsFromAnotherThreadRunOnTheMainThread) {
  World world;
  std::thread caller([&] {
    for (int i = 0; i < 20; ++i) world.executor->executeAction(system(SystemAction::undo));
  });
  caller.join();
  EXPECT_EQ(world.platform.simEventPoster().count(), 0u);
  world.platform.advance(0.1);
  EXPECT_EQ(world.platform.simEventPoster().count(), 40u);
}
