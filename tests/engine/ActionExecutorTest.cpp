/*
 * Runs actions through an ActionExecutor on a simulated desktop and compares everything it put out
 * as lines of text. Each World holds one platform, one set of recording services and one executor;
 * a test hands over an action, moves simulated time on and reads the outcome back with record().
 * Small builders write the expected lines in the same format, with the milliseconds since the
 * World was made in front of each event, so the timing of a release is checked along with its key
 * and flags. The big table pairs system actions with their lines on each desktop, and the later
 * tests cover queueing, order, dropped steps and missing pointers or displays.
 */
#include "engine/ActionExecutor.h"
#include "platform/sim/SimPlatform.h"
#include "support/PostedEventText.h"
#include "support/RecordingEngineServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

using namespace corvane;
using namespace corvane::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Lines = std::vector<std::string>;

// A simulated desktop with recording services and an executor made on it.
struct World {
  // Fixes the surroundings that the expected lines name: the pointer at (300,200) shows up in
  // clicks, scrolls and overlay calls. The executor is given EngineServices::shared(), while
  // record() reads the calls from fakes.log.
  explicit World(LinuxDesktop desktop = LinuxDesktop::generic, bool shellService = false) {
    platform.desktop().setPointer(QPointF(300, 200));
    // The middle of this display, (800,500), is the point expected when an overlay has no pointer
    // to open at.
    platform.simDisplays().setDisplays(
        {DisplayInfo{1, "Main", QRectF(0, 0, 1600, 1000), QRectF(0, 0, 1600, 1000)}});
    platform.simDockNotifier().setAvailable(shellService);
    executor = std::make_unique<ActionExecutor>(platform, EngineServices::shared(), desktop);
    // Taken last, so that an event posted without any advance of the clock is described as
    // happening at 0 ms.
    origin = platform.clock().now();
  }

  // Everything the executor did, grouped by where it went: the shell, the
  // workspace, the engine services, scripts, then the posted events.
  Lines record() {
    // Nothing is cleared here: a second call returns the earlier lines again, followed in each
    // group by what came since. Because of the grouping, the list can't tell whether a service
    // call came before or after a posted event.
    Lines lines;
    for (const QString& name : platform.simDockNotifier().sentNames())
      lines.push_back("shell:" + name.toStdString());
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

  // The default of 0.2 s is well past the latest release in the table, 25 ms after its press, so
  // the result holds the whole action and not just its first step.
  Lines run(const ButtonAction& action, double settle = 0.2) {
    executor->executeAction(action);
    platform.advance(settle);
    return record();
  }

  // Declared before the executor, which is built on it: members are destroyed in reverse order, so
  // the executor goes first and its platform outlives it.
  SimPlatform platform;
  RecordingEngineServices fakes;
  std::unique_ptr<ActionExecutor> executor;
  // Clock reading that describe() subtracts to turn event times into offsets from the start of the
  // World.
  double origin = 0;
};

ButtonAction system(SystemAction action) {
  return ButtonAction::systemAction(action);
}

// Writes a key event as describe() does. key(25, "keyUp", 8, 0x40000) gives "25 hid keyUp k8
// f0x40000 s0". The cast is needed because %llx takes an unsigned long long, which uint64_t need
// not be.
std::string key(int ms, const char* type, int keyCode, uint64_t flags, int state = 0,
                const char* tap = "hid") {
  return QString::asprintf("%d %s %s k%d f0x%llx s%d", ms, tap, type, keyCode, (unsigned long long)flags,
                           state)
      .toStdString();
}

// A chord is a single key pressed and let go 25 ms later with the same flags on both events. The
// modifiers appear only as flags; no events of their own are expected for them.
Lines shortcut(int keyCode, uint64_t flags) {
  return {key(0, "keyDown", keyCode, flags), key(25, "keyUp", keyCode, flags)};
}

// A press at once and its release after 20 ms, both at the World's pointer. The click state is 0
// here, unlike the 2 that the double click carries.
Lines click(int button) {
  return {QString::asprintf("0 hid otherMouseDown (300,200) b%d c0", button).toStdString(),
          QString::asprintf("20 hid otherMouseUp (300,200) b%d c0", button).toStdString()};
}

// Both halves go out at 0 ms. The key type sits above the low 16 bits of d1, so media(7) expects
// 0x70a00 for the first event and 0x70b00 for the second.
Lines media(int keyType) {
  return {QString::asprintf("0 hid systemDefined f0xa00 sub8 d1=0x%x d2=-1", (keyType << 16) | 0xA00)
              .toStdString(),
          QString::asprintf("0 hid systemDefined f0xb00 sub8 d1=0x%x d2=-1", (keyType << 16) | 0xB00)
              .toStdString()};
}

// One event, with no release to follow. The fp values repeat the distance in 16.16 fixed point:
// scroll(10, 0) expects p10,0 and fp655360,0, and a negative distance stays negative in both.
Lines scroll(int vertical, int horizontal) {
  return {QString::asprintf("0 hid scroll (300,200) p%d,%d fp%d,%d c1 ph2", vertical, horizontal,
                            vertical * 65536, horizontal * 65536)
              .toStdString()};
}

// Modifier bits; the command bit is the Super key.
constexpr uint64_t super = 0x100000, shift = 0x20000, alt = 0x80000, ctrl = 0x40000, keypad = 0x200000;

// Virtual key codes.
constexpr int kA = 0, kD = 2, kZ = 6, kX = 7, kC = 8, kV = 9, kW = 13, kEqual = 24, kMinus = 27, kZero = 29,
              kTab = 48, kGrave = 50, kEscape = 53, kSuper = 55, kF7 = 98, kPageUp = 116, kF1 = 122,
              kPageDown = 121, kLeft = 123, kRight = 124;

// One system action with its expected output in a column for each desktop, so that a difference
// between desktops can be read across the row.
struct Row {
  SystemAction action;
  Lines gnome, kde, generic;
  std::optional<Lines> kdeShell;  // with KDE Plasma's shortcut service on the bus; absent: as without
};

// For actions that don't depend on the desktop. kdeShell stays empty, which makes the KDE column
// hold with the shell service present as well.
Row same(SystemAction action, const Lines& lines) {
  return {action, lines, lines, lines, {}};
}

// The rows have to stand in the order of kAllSystemActions, since the test compares the two index
// by index. A new action needs its row at the same place in this list.
std::vector<Row> allRows() {
  using S = SystemAction;
  // A press of the Super key by itself is sent with flags 0: the key is the event's key code, not
  // a modifier on another key.
  const Row overview{S::missionControl, shortcut(kSuper, 0), shortcut(kW, super), shortcut(kSuper, 0),
                     Lines{"shell:kwin/Overview"}};
  const Row windows{S::appExpose, shortcut(kSuper, 0), shortcut(kF7, ctrl), shortcut(kSuper, 0),
                    Lines{"shell:kwin/ExposeClass"}};
  // The arrow chords carry the keypad bit and the Page Up chord doesn't. For the generic desktop
  // the flags come to 0x40000 + 0x80000 + 0x200000 = 0x2c0000.
  const Row left{S::spaceLeft, shortcut(kPageUp, super), shortcut(kLeft, ctrl | super | keypad),
                 shortcut(kLeft, ctrl | alt | keypad), {}};
  const Row right{S::spaceRight, shortcut(kPageDown, super), shortcut(kRight, ctrl | super | keypad),
                  shortcut(kRight, ctrl | alt | keypad), {}};
  // Takes the row by value, so the named row keeps its own action and can still be placed in the
  // list itself, as overview is for missionControl and again for threeFingerSwipeUp.
  auto as = [](Row row, SystemAction action) {
    row.action = action;
    return row;
  };
  return {
      overview,
      windows,
      {S::showDesktop, shortcut(kD, super), shortcut(kD, super), shortcut(kD, super),
       Lines{"shell:kwin/Show Desktop"}},
      {S::launchpad, shortcut(kA, super), shortcut(kF1, alt), shortcut(kF1, alt),
       Lines{"shell:plasmashell/activate application launcher"}},
      as(left, S::threeFingerSwipeLeft),
      as(right, S::threeFingerSwipeRight),
      as(overview, S::threeFingerSwipeUp),
      as(windows, S::threeFingerSwipeDown),
      same(S::switchAppWindows, shortcut(kGrave, alt)),
      same(S::switchAppWindowsReverse, shortcut(kGrave, alt | shift)),
      same(S::appSwitcher, shortcut(kTab, alt)),
      {S::focusNextWindow, shortcut(kEscape, alt), shortcut(kTab, alt), shortcut(kTab, alt), {}},
      same(S::swipeBack, click(3)),
      same(S::swipeForward, click(4)),
      left,
      right,
      same(S::volumeUp, media(0)),
      same(S::volumeDown, media(1)),
      same(S::mute, media(7)),
      same(S::playPause, media(16)),
      same(S::nextTrack, media(17)),
      same(S::previousTrack, media(18)),
      same(S::brightnessUp, media(2)),
      same(S::brightnessDown, media(3)),
      same(S::smartZoom, shortcut(kZero, ctrl)),
      same(S::zoomIn, shortcut(kEqual, ctrl)),
      same(S::zoomOut, shortcut(kMinus, ctrl)),
      same(S::doubleClick, {"0 hid leftMouseDown (300,200) b0 c2", "0 hid leftMouseUp (300,200) b0 c2"}),
      same(S::middleClick, click(2)),
      same(S::scrollUp, scroll(10, 0)),
      same(S::scrollDown, scroll(-10, 0)),
      same(S::horizontalScrollLeft, scroll(0, 10)),
      same(S::horizontalScrollRight, scroll(0, -10)),
      same(S::copy, shortcut(kC, ctrl)),
      same(S::paste, shortcut(kV, ctrl)),
      same(S::cut, shortcut(kX, ctrl)),
      same(S::undo, shortcut(kZ, ctrl)),
      same(S::redo, shortcut(kZ, ctrl | shift)),
      same(S::toggleDropShelf, {"dropShelf.show:(300,200)"}),
      same(S::scrubVideoForward, shortcut(kRight, keypad)),
      same(S::scrubVideoBackward, shortcut(kLeft, keypad)),
      same(S::cycleNextTab, shortcut(kPageDown, ctrl)),
      same(S::cyclePreviousTab, shortcut(kPageUp, ctrl)),
      same(S::showRadialMenu, {"radialMenu.show:(300,200)"}),
      same(S::showWindowRadialDial, {"windowDial.show:(300,200)"}),
      same(S::snapLeft, {"windowSnap.snap:left:half"}),
      same(S::snapRight, {"windowSnap.snap:right:half"}),
      same(S::snapTop, {"windowSnap.snap:top:half"}),
      same(S::snapBottom, {"windowSnap.snap:bottom:half"}),
      same(S::snapTopLeft, {"windowSnap.snap:topLeft:half"}),
      same(S::snapTopRight, {"windowSnap.snap:topRight:half"}),
      same(S::snapBottomLeft, {"windowSnap.snap:bottomLeft:half"}),
      same(S::snapBottomRight, {"windowSnap.snap:bottomRight:half"}),
      same(S::snapMaximize, {"windowSnap.snap:maximize:half"}),
      same(S::snapAlmostMaximize, {"windowSnap.snap:almostMaximize:half"}),
      same(S::snapCenter, {"windowSnap.snap:center:half"}),
      same(S::snapRestore, {"windowSnap.snap:restore:half"}),
      same(S::snapNextDisplay, {"windowSnap.throw:next"}),
      same(S::snapPrevDisplay, {"windowSnap.throw:previous"}),
  };
}

}  // namespace

// Each action runs six times: on three desktops, each with and without the shell service.
TEST(ActionExecutorTest, EverySystemActionOnEachDesktopWithAndWithoutTheShellService) {
  const std::vector<Row> rows = allRows();
  // Has to stop the test when it fails, because the loop below uses the same index for both lists
  // and could run past the end of the shorter one.
  ASSERT_EQ(rows.size(), kAllSystemActions.size());
  for (LinuxDesktop desktop : {LinuxDesktop::gnome, LinuxDesktop::kde, LinuxDesktop::generic}) {
    for (bool service : {false, true}) {
      for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        // Catches a row in the wrong place before its lines are compared under another action's
        // name.
        ASSERT_EQ(row.action, kAllSystemActions[i]);
        SCOPED_TRACE(toString(row.action).toStdString() + " on " + toString(desktop).toStdString() +
                     (service ? " with the shell service" : " without it"));
        // Only KDE Plasma's column names shell shortcuts: elsewhere the service changes nothing.
        const Lines& expected = desktop == LinuxDesktop::gnome ? row.gnome
                                : desktop == LinuxDesktop::kde ? (service && row.kdeShell ? *row.kdeShell : row.kde)
                                                               : row.generic;
        // A new World for each run: records add up within one, and a space switch soon after
        // another would be dropped.
        World world(desktop, service);
        EXPECT_EQ(world.run(system(row.action)), expected);
        // Posted input goes out untagged and addressed to no process. The tag matters because the
        // mapper's replayed clicks are told apart by being synthetic.
        for (const PostedEvent& posted : world.platform.simEventPoster().posted()) {
          EXPECT_FALSE(posted.event.hasField(EventField::eventSourceUserData));
          EXPECT_FALSE(posted.pid.has_value());
        }
      }
    }
  }
}

// The value is a list split at colons, and one matching entry is enough: "ubuntu:GNOME" is GNOME
// by its second entry. Case doesn't count, and a name that isn't known gives generic.
TEST(ActionExecutorTest, TheDesktopIsReadFromTheCurrentDesktopList) {
  const std::vector<std::pair<QString, LinuxDesktop>> cases = {
      {"GNOME", LinuxDesktop::gnome},     {"ubuntu:GNOME", LinuxDesktop::gnome},
      {"KDE", LinuxDesktop::kde},         {"kde", LinuxDesktop::kde},
      {"X-Cinnamon", LinuxDesktop::generic}, {"XFCE", LinuxDesktop::generic},
      {"", LinuxDesktop::generic},        {"GNOME-Classic:GNOME", LinuxDesktop::gnome},
      {"::", LinuxDesktop::generic},
  };
  for (const auto& [value, desktop] : cases) EXPECT_EQ(linuxDesktopFrom(value), desktop) << value.toStdString();
}

TEST(ActionExecutorTest, RecordedShortcutsArePostedExactlyAsRecorded) {
  // Super+C stays Super+C: only the built-in actions follow the desktop's table.
  for (LinuxDesktop desktop : {LinuxDesktop::gnome, LinuxDesktop::kde, LinuxDesktop::generic}) {
    // The service is switched on for all three desktops, so the expected key events also show that
    // a recorded shortcut isn't handed to the shell.
    World world(desktop, true);
    EXPECT_EQ(world.run(ButtonAction::keyboardShortcut({kC, super, "C"})), shortcut(kC, super));
  }
}

// executeAction() only queues when called on this thread. runDue() then posts the press without
// moving time, so the release is still outstanding until the clock passes 25 ms. The two inert
// actions leave no line at any stage.
TEST(ActionExecutorTest, ReturnsBeforeAnythingRunsAndIgnoresInertActions) {
  World world;
  world.executor->executeAction(system(SystemAction::copy));
  world.executor->executeAction(ButtonAction::doNothing());
  world.executor->executeAction(ButtonAction::passThrough());
  EXPECT_THAT(world.record(), IsEmpty());
  world.platform.runDue();
  EXPECT_EQ(world.record(), Lines{key(0, "keyDown", kC, ctrl)});
  world.platform.advance(1);
  EXPECT_EQ(world.record(), shortcut(kC, ctrl));
}

// Destroying the executor cancels at two stages: an action still in the queue posts nothing, and
// one that has begun posts no further steps.
TEST(ActionExecutorTest, ActionsAndDelayedStepsOfAGoneExecutorAreDropped) {
  World world;
  world.executor->executeAction(system(SystemAction::paste));
  world.executor.reset();
  world.platform.advance(1);
  EXPECT_THAT(world.record(), IsEmpty());

  // Here the press is already out when the executor goes, so the release due at 25 ms is what gets
  // dropped, and only the press is on record.
  World started;
  started.executor->executeAction(system(SystemAction::paste));
  started.platform.runDue();
  started.executor.reset();
  started.platform.advance(1);
  EXPECT_EQ(started.record(), Lines{key(0, "keyDown", kV, ctrl)});
}

TEST(ActionExecutorTest, ShortcutFlagsKeepOnlyModifiersAndMarkArrowsAsKeypad) {
  World world;
  // command + function on Left Arrow: the function bit goes, the keypad bit comes.
  EXPECT_EQ(world.run(ButtonAction::keyboardShortcut({kLeft, 0x900000, "←"})), shortcut(kLeft, super | keypad));

  // Key 40 isn't an arrow, so it loses the two extra bits and gains no keypad bit: 0x910000 comes
  // down to 0x100000.
  World letters;
  EXPECT_EQ(letters.run(ButtonAction::keyboardShortcut({40, super | 0x10000 | 0x800000, "K"})),
            shortcut(40, super));
}

// A switch 0.1 s after the last one is dropped, not put off: nothing more appears after another
// 0.3 s. The directions differ on purpose, as the gap holds between any two space switches here.
TEST(ActionExecutorTest, SpaceSwitchesCloserThanTheGapAreDropped) {
  World world;
  world.executor->executeAction(system(SystemAction::spaceLeft));
  world.platform.advance(0.1);
  world.executor->executeAction(system(SystemAction::spaceRight));
  world.platform.advance(0.3);
  EXPECT_EQ(world.record(), shortcut(kLeft, ctrl | alt | keypad));

  // At 0.15 s the second switch is let through, so there are two presses and two releases.
  World spaced;
  spaced.executor->executeAction(system(SystemAction::spaceLeft));
  spaced.platform.advance(0.15);
  spaced.executor->executeAction(system(SystemAction::spaceRight));
  spaced.platform.advance(0.3);
  EXPECT_EQ(spaced.platform.simEventPoster().count(), 4u);
}

// The toggle asks the shelf whether it is visible and then either hides or shows it. Hiding takes
// two calls, one for the shelf and one for the panel.
TEST(ActionExecutorTest, DropShelfToggleHidesAVisibleShelfWithoutShowingIt) {
  World world;
  world.fakes.dropShelf.visible = true;
  EXPECT_EQ(world.run(system(SystemAction::toggleDropShelf)),
            (Lines{"dropShelf.hideShelf", "dropShelf.hidePanel"}));

  // Without a pointer the shelf is shown with no point at all, whereas the radial menu and the
  // window dial get a substitute point.
  World blind;
  blind.platform.simEventPoster().setPointerAvailable(false);
  EXPECT_EQ(blind.run(system(SystemAction::toggleDropShelf)), Lines{"dropShelf.show:none"});
}

// With the pointer gone, the middle of the 1600 by 1000 display is used, (800,500). With no
// display either, the point is the fixed (500,400).
TEST(ActionExecutorTest, OverlayPointFallsBackToTheMainScreenThenAFixedPoint) {
  World world;
  world.platform.simEventPoster().setPointerAvailable(false);
  EXPECT_EQ(world.run(system(SystemAction::showRadialMenu)), Lines{"radialMenu.show:(800,500)"});

  World bare;
  bare.platform.simEventPoster().setPointerAvailable(false);
  bare.platform.simDisplays().setDisplays({});
  EXPECT_EQ(bare.run(system(SystemAction::showWindowRadialDial)), Lines{"windowDial.show:(500,400)"});
}

// A missing pointer doesn't hold the click back. The double click is also a single press and
// release, both at 0 ms and both with click state 2, not two pairs.
TEST(ActionExecutorTest, ClicksWithoutAPointerLocationGoToTheOrigin) {
  World world;
  world.platform.simEventPoster().setPointerAvailable(false);
  EXPECT_THAT(world.run(system(SystemAction::doubleClick)),
              ElementsAre("0 hid leftMouseDown (0,0) b0 c2", "0 hid leftMouseUp (0,0) b0 c2"));
}

// Paste starts 10 ms after copy, before copy's release is due. Each action keeps its own 25 ms
// delay, so the releases fall at 25 and 35 ms and neither action waits for the other to end.
TEST(ActionExecutorTest, DelayedStepsOfTwoActionsInterleave) {
  World world;
  world.executor->executeAction(system(SystemAction::copy));
  world.platform.advance(0.01);
  world.executor->executeAction(system(SystemAction::paste));
  world.platform.advance(0.1);
  EXPECT_EQ(world.record(), (Lines{key(0, "keyDown", kC, ctrl), key(10, "keyDown", kV, ctrl),
                                   key(25, "keyUp", kC, ctrl), key(35, "keyUp", kV, ctrl)}));
}

// The key code of each shortcut is its place in the sequence, so the recorded presses show
// directly whether one was lost, doubled or moved.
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
  // Only presses are gathered, as they alone show the order in which the actions began.
  std::vector<int> keys;
  for (const PostedEvent& posted : world.platform.simEventPoster().posted())
    if (posted.event.type() == EventType::keyDown)
      keys.push_back(int(posted.event.integerField(EventField::keyboardEventKeycode)));
  ASSERT_EQ(keys.size(), size_t(count) + 1);
  for (int i = 0; i < count; ++i) EXPECT_EQ(keys[size_t(i)], i);
  // Key 8 is the C of the copy action: it still comes last, and the inert action queued before it
  // takes no place in the list.
  EXPECT_EQ(keys.back(), 8);
}

