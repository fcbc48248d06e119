// The evdev backend on fake devices: discovery, grabs, what passes, what is
// swallowed or changed, hot-plug, the deadline.
#include "InputDevicesFixture.h"

#include "engine/DeviceManager.h"
#include "platform/linux/ResponsiveThread.h"
#include "platform/linux/SysfsHidDevices.h"
#include "platform/linux/input/EvdevKeyTable.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

using namespace corvane;
using namespace corvane::test;

namespace {

// A tap that records what it sees and answers with `verdict`.
struct Recorder {
  std::vector<InputEvent> seen;
  std::function<TapVerdict(EventType, InputEvent&)> answer = [](EventType, InputEvent&) { return TapVerdict::pass; };
  TapCallback callback() {
    return [this](EventType type, InputEvent& event) {
      seen.push_back(event);
      return answer(type, event);
    };
  }
};

constexpr uint64_t kAll = ~uint64_t(0);

}  // namespace

TEST_F(InputDevicesTest, ReadsMiceAndKeyboardsButNeverItsOwnVirtualDevices) {
  const int mouse = fake.add({});
  FakeDeviceShape own;
  own.name = VirtualInputDevices::kPointerName;
  const int ownPointer = fake.add(own);
  FakeDeviceShape keypad;
  keypad.name = "Fake Mouse Keypad";
  keypad.mouse = false;
  keypad.keyboard = true;
  keypad.usbParent = "usb1/1-1";
  FakeDeviceShape gamingMouse;
  gamingMouse.usbParent = "usb1/1-1";
  const int shared = fake.add(gamingMouse);
  const int pad = fake.add(keypad);
  makeService();
  Recorder recorder;
  auto tap = service->createTap(EventTapLocation::hid, TapPlacement::headInsert, TapOptions::listenOnly, kAll,
                                recorder.callback());
  ASSERT_TRUE(tap);
  ASSERT_TRUE(waitFor([&] { return reads(mouse) && reads(shared); }));
  EXPECT_FALSE(reads(ownPointer));
  // The keypad's keys carry the id of the mouse it belongs to, the id the device list uses.
  EXPECT_FALSE(reads(pad));
  EXPECT_EQ(readIds(), (std::vector<uint64_t>{uint64_t(mouse), uint64_t(shared), uint64_t(shared)}));

  tap->setEnabled(true);
  fake.send(mouse, {ev(EV_REL, REL_X, 2)});
  fake.send(pad, {ev(EV_KEY, KEY_1, 1)});
  ASSERT_TRUE(waitFor([&] { return recorder.seen.size() == 2; }));
  EXPECT_EQ(recorder.seen[0].sourceDeviceId(), uint64_t(mouse));
  // No window system tells the position: the event lies nowhere, not at a guessed point.
  EXPECT_EQ(recorder.seen[0].location(), EvdevTranslator::kUnknownLocation);
  EXPECT_EQ(recorder.seen[1].type(), EventType::keyDown);
  EXPECT_EQ(recorder.seen[1].sourceDeviceId(), uint64_t(shared));
  // Listen-only taps never take a device away from the desktop.
  EXPECT_FALSE(fake.isGrabbed(mouse));
}

TEST_F(InputDevicesTest, GrabsOnlyWhileAnActiveTapIsEnabledAndLetsGoInsideDisable) {
  const int mouse = fake.add({});
  makeService();
  Recorder recorder;
  auto tap = service->createTap(EventTapLocation::hid, TapPlacement::headInsert, TapOptions::active, kAll,
                                recorder.callback());
  ASSERT_TRUE(tap);
  ASSERT_TRUE(waitFor([&] { return reads(mouse); }));
  EXPECT_FALSE(fake.isGrabbed(mouse));

  tap->setEnabled(true);
  ASSERT_TRUE(waitFor([&] { return fake.isGrabbed(mouse); }));
  tap->setEnabled(false);
  // Given back before setEnabled returns, without the input thread's help.
  EXPECT_FALSE(fake.isGrabbed(mouse));

  tap->setEnabled(true);
  ASSERT_TRUE(waitFor([&] { return fake.isGrabbed(mouse); }));
  tap->invalidate();
  EXPECT_FALSE(fake.isGrabbed(mouse));
  EXPECT_FALSE(tap->isEnabled());
}

class WithoutUinputTest : public InputDevicesTest {
 protected:
  WithoutUinputTest() : InputDevicesTest(false) {}
};

TEST_F(WithoutUinputTest, NoActiveTapIsMadeAndTheProbeFailsUntilTheVirtualDevicesCanBeMade) {
  fake.add({});
  makeService();
  EXPECT_FALSE(service->probe());
  EXPECT_FALSE(service->createTap(EventTapLocation::hid, TapPlacement::headInsert, TapOptions::active, kAll,
                                  [](EventType, InputEvent&) { return TapVerdict::pass; }));
  fake.addUinput();
  EXPECT_TRUE(service->probe());
}

TEST_F(InputDevicesTest, PassedFramesGoOutAsSentSwallowedOnesNotAndChangedOnesChanged) {
  const int mouse = fake.add({});
  makeService();
  Recorder recorder;
  recorder.answer = [](EventType type, InputEvent& event) {
    if (type == EventType::otherMouseDown || type == EventType::otherMouseUp) return TapVerdict::swallow;
    if (type == EventType::mouseMoved) event.setDoubleField(EventField::mouseEventDeltaX, 10.0);
    return TapVerdict::pass;
  };
  auto tap = service->createTap(EventTapLocation::hid, TapPlacement::headInsert, TapOptions::active, kAll,
                                recorder.callback());
  tap->setEnabled(true);
  ASSERT_TRUE(waitFor([&] { return fake.isGrabbed(mouse); }));

  // A left click with its scan codes: the scan codes stay behind, the rest as it came.
  fake.send(mouse, {ev(EV_MSC, MSC_SCAN, 90001), ev(EV_KEY, BTN_LEFT, 1)});
  fake.send(mouse, {ev(EV_MSC, MSC_SCAN, 90001), ev(EV_KEY, BTN_LEFT, 0)});
  ASSERT_TRUE(waitFor([&] { return fake.pointerOutput().size() == 4; }));
  EXPECT_EQ(plain(fake.pointerOutput()),
            (std::vector<Ev>{{EV_KEY, BTN_LEFT, 1}, kSyn, {EV_KEY, BTN_LEFT, 0}, kSyn}));

  // The back button is swallowed; the wheel in the same frame still passes.
  fake.clearOutput();
  fake.send(mouse, {ev(EV_KEY, BTN_SIDE, 1), ev(EV_REL, REL_WHEEL, 1), ev(EV_REL, REL_WHEEL_HI_RES, 120)});
  fake.send(mouse, {ev(EV_KEY, BTN_SIDE, 0)});
  fake.send(mouse, {ev(EV_REL, REL_X, 3), ev(EV_REL, REL_Y, 1)});
  ASSERT_TRUE(waitFor([&] { return sumOf(fake.pointerOutput(), EV_REL, REL_X) != 0; }));
  EXPECT_EQ(plain(fake.pointerOutput()),
            (std::vector<Ev>{{EV_REL, REL_WHEEL, 1},
                             {EV_REL, REL_WHEEL_HI_RES, 120},
                             kSyn,
                             {EV_REL, REL_X, 10},
                             {EV_REL, REL_Y, 1},
                             kSyn}));
  EXPECT_EQ(sumOf(fake.pointerOutput(), EV_KEY, BTN_SIDE), 0);
}

// A tap that takes a release whose press it let through (the window dial's left click, a mapping
// added while the button was down) leaves no button held on the desktop.
TEST_F(InputDevicesTest, AReleaseSwallowedAfterItsPressWentOutStillReachesTheDesktop) {
  const int mouse = fake.add({});
  makeService();
  auto tap = service->createTap(EventTapLocation::hid, TapPlacement::headInsert, TapOptions::active, kAll,
                                [](EventType type, InputEvent&) {
                                  const bool up = type == EventType::leftMouseUp || type == EventType::otherMouseUp;
                                  return up || type == EventType::otherMouseDown ? TapVerdict::swallow
                                                                                 : TapVerdict::pass;
                                });
  tap->setEnabled(true);
  ASSERT_TRUE(waitFor([&] { return fake.isGrabbed(mouse); }));

  fake.send(mouse, {ev(EV_KEY, BTN_LEFT, 1)});
  fake.send(mouse, {ev(EV_KEY, BTN_LEFT, 0)});
  // Both halves of a swallowed click stay behind.
  fake.send(mouse, {ev(EV_KEY, BTN_SIDE, 1)});
  fake.send(mouse, {ev(EV_KEY, BTN_SIDE, 0)});
  fake.send(mouse, {ev(EV_REL, REL_X, 3)});
  ASSERT_TRUE(waitFor([&] { return sumOf(fake.pointerOutput(), EV_REL, REL_X) != 0; }));
  EXPECT_EQ(plain(fake.pointerOutput()), (std::vector<Ev>{{EV_KEY, BTN_LEFT, 1},
                                                          kSyn,
                                                          {EV_KEY, BTN_LEFT, 0},
                                                          kSyn,
                                                          {EV_REL, REL_X, 3},
                                                          kSyn}));
}

// A press that comes while a hold is on (an overlay leaving the screen) waits, with the frames after
// it, until the hold is released; one still waiting when the mouse is given back goes out first, and
// what it pressed is let go after it.
TEST_F(InputDevicesTest, APressWaitsWhileAHoldIsOnAndGoesOutInTurnOnceReleased) {
  const int mouse = fake.add({});
  const int keyboard = fake.add(FakeDeviceShape::keyboardNamed("Fake Keyboard"));
  // Far longer than any wait here for the main thread, so what waits goes on only once released.
  makeService(std::chrono::milliseconds(5000), std::chrono::minutes(10));
  Recorder recorder;
  auto tap = service->createTap(EventTapLocation::hid, TapPlacement::headInsert, TapOptions::active, kAll,
                                recorder.callback());
  size_t heard = 0;  // the keyboard's, which reaches the desktop by itself and is only heard of
  ASSERT_NE(
      service->addGlobalMonitor(eventMaskBit(EventType::flagsChanged), [&](const InputEvent&) { ++heard; }),
      0u);
  tap->setEnabled(true);
  ASSERT_TRUE(waitFor([&] { return fake.isGrabbed(mouse) && reads(keyboard); }));
  // A press and a move, then a key of the keyboard read after them: once that is heard of, they
  // were read.
  auto pressAndMove = [&] {
    const size_t before = heard;
    fake.send(mouse, {ev(EV_KEY, BTN_LEFT, 1)});
    fake.send(mouse, {ev(EV_REL, REL_X, 4)});
    fake.send(keyboard, {ev(EV_KEY, KEY_LEFTSHIFT, heard % 2 ? 0 : 1)});
    return waitFor([&] { return heard > before; });
  };

  const uint64_t hold = service->holdPresses();
  fake.send(mouse, {ev(EV_REL, REL_Y, 2)});
  ASSERT_TRUE(waitFor([&] { return sumOf(fake.pointerOutput(), EV_REL, REL_Y) != 0; }))
      << "a move waits for nothing";
  ASSERT_TRUE(pressAndMove());
  EXPECT_EQ(plain(fake.pointerOutput()), (std::vector<Ev>{{EV_REL, REL_Y, 2}, kSyn}));
  service->releasePresses(hold);
  ASSERT_TRUE(waitFor([&] { return sumOf(fake.pointerOutput(), EV_REL, REL_X) != 0; }));
  EXPECT_EQ(
      plain(fake.pointerOutput()),
      (std::vector<Ev>{{EV_REL, REL_Y, 2}, kSyn, {EV_KEY, BTN_LEFT, 1}, kSyn, {EV_REL, REL_X, 4}, kSyn}));

  fake.send(mouse, {ev(EV_KEY, BTN_LEFT, 0)});
  ASSERT_TRUE(waitFor([&] { return fake.pointerOutput().size() == 8; }));
  fake.clearOutput();
  service->holdPresses();
  ASSERT_TRUE(pressAndMove());
  EXPECT_TRUE(fake.pointerOutput().empty());
  tap->setEnabled(false);
  ASSERT_TRUE(waitFor([&] { return plain(fake.pointerOutput()).size() >= 6; }));
  EXPECT_EQ(
      plain(fake.pointerOutput()),
      (std::vector<Ev>{{EV_KEY, BTN_LEFT, 1}, kSyn, {EV_REL, REL_X, 4}, kSyn, {EV_KEY, BTN_LEFT, 0}, kSyn}));
}

// A hold never released holds the press only until its limit: then it goes on by itself.
TEST_F(InputDevicesTest, APressWaitsNoLongerThanTheHoldLimit) {
  const int mouse = fake.add({});
  makeService(std::chrono::milliseconds(5000), std::chrono::milliseconds(20));
  Recorder recorder;
  auto tap = service->createTap(EventTapLocation::hid, TapPlacement::headInsert, TapOptions::active, kAll,
                                recorder.callback());
  tap->setEnabled(true);
  ASSERT_TRUE(waitFor([&] { return fake.isGrabbed(mouse); }));
  service->holdPresses();
  fake.send(mouse, {ev(EV_KEY, BTN_LEFT, 1)});
  fake.send(mouse, {ev(EV_REL, REL_X, 4)});
  ASSERT_TRUE(waitFor([&] { return sumOf(fake.pointerOutput(), EV_REL, REL_X) != 0; }));
  EXPECT_EQ(plain(fake.pointerOutput()),
            (std::vector<Ev>{{EV_KEY, BTN_LEFT, 1}, kSyn, {EV_REL, REL_X, 4}, kSyn}));
}

TEST_F(InputDevicesTest, LegacyWheelsGainTheirHiResTwin) {
  FakeDeviceShape legacy;
  legacy.hiResWheel = false;
  const int mouse = fake.add(legacy);
  makeService();
  auto tap = service->createTap(EventTapLocation::hid, TapPlacement::headInsert, TapOptions::active, kAll,
                                [](EventType, InputEvent&) { return TapVerdict::pass; });
  tap->setEnabled(true);
  ASSERT_TRUE(waitFor([&] { return fake.isGrabbed(mouse); }));
  fake.send(mouse, {ev(EV_REL, REL_WHEEL, -1)});
  fake.send(mouse, {ev(EV_REL, REL_HWHEEL, 2)});
  ASSERT_TRUE(waitFor([&] { return fake.pointerOutput().size() == 6; }));
  EXPECT_EQ(plain(fake.pointerOutput()),
            (std::vector<Ev>{{EV_REL, REL_WHEEL, -1},
                             {EV_REL, REL_WHEEL_HI_RES, -120},
                             kSyn,
                             {EV_REL, REL_HWHEEL, 2},
                             {EV_REL, REL_HWHEEL_HI_RES, 240},
                             kSyn}));
}

TEST_F(InputDevicesTest, FollowsHotPlugAndLetsGoOfWhatAnUnpluggedMouseHeld) {
  const int first = fake.add({});
  makeService();
  Recorder recorder;
  auto tap = service->createTap(EventTapLocation::hid, TapPlacement::headInsert, TapOptions::active, kAll,
                                recorder.callback());
  tap->setEnabled(true);
  ASSERT_TRUE(waitFor([&] { return fake.isGrabbed(first); }));

  const int second = fake.add({});
  ASSERT_TRUE(waitFor([&] { return fake.isGrabbed(second); }));
  fake.send(second, {ev(EV_KEY, BTN_MIDDLE, 1)});
  ASSERT_TRUE(waitFor([&] { return sumOf(fake.pointerOutput(), EV_KEY, BTN_MIDDLE) == 1; }));

  // Unplugged with the middle button down: the virtual pointer lets go of it.
  fake.remove(second);
  ASSERT_TRUE(waitFor([&] { return !reads(second); }));
  ASSERT_TRUE(waitFor([&] { return plain(fake.pointerOutput()).size() >= 4; }));
  EXPECT_EQ(plain(fake.pointerOutput()),
            (std::vector<Ev>{{EV_KEY, BTN_MIDDLE, 1}, kSyn, {EV_KEY, BTN_MIDDLE, 0}, kSyn}));
  EXPECT_TRUE(reads(first));
  EXPECT_EQ(grabs(), 1);
}

TEST_F(InputDevicesTest, AnUnansweredFramePassesAtTheDeadlineAndTheTapHearsOfIt) {
  const int mouse = fake.add({});
  makeService(std::chrono::milliseconds(40));
  std::vector<EventType> types;
  auto tap = service->createTap(EventTapLocation::hid, TapPlacement::headInsert, TapOptions::active, kAll,
                                [&](EventType type, InputEvent&) {
                                  types.push_back(type);
                                  return TapVerdict::swallow;
                                });
  tap->setEnabled(true);
  ASSERT_TRUE(waitFor([&] { return fake.isGrabbed(mouse); }));

  // The main thread does not turn: the click goes out unchanged, and the grab is given back.
  fake.send(mouse, {ev(EV_KEY, BTN_RIGHT, 1)});
  QElapsedTimer timer;
  timer.start();
  while ((fake.isGrabbed(mouse) || fake.pointerOutput().size() < 4) && timer.elapsed() < 5000)
    QThread::yieldCurrentThread();
  EXPECT_FALSE(fake.isGrabbed(mouse));
  // The press, and its release on the virtual pointer when the grab ended, since
  // the desktop now hears the real button's release from the mouse itself.
  EXPECT_EQ(plain(fake.pointerOutput()),
            (std::vector<Ev>{{EV_KEY, BTN_RIGHT, 1}, kSyn, {EV_KEY, BTN_RIGHT, 0}, kSyn}));
  EXPECT_FALSE(tap->isEnabled());

  // When it turns, the tap hears of the time-out, never of the late click.
  ASSERT_TRUE(waitFor([&] { return !types.empty(); }));
  EXPECT_EQ(types, (std::vector<EventType>{EventType::tapDisabledByTimeout}));
  EXPECT_FALSE(tap->isEnabled());
  // Enabled again while the button is still down, it waits for the release
  // (which the desktop sees itself) and grabs after it.
  tap->setEnabled(true);
  fake.send(mouse, {ev(EV_KEY, BTN_RIGHT, 0)});
  ASSERT_TRUE(waitFor([&] { return fake.isGrabbed(mouse); }));
  EXPECT_EQ(fake.pointerOutput().size(), 4u);
}

TEST_F(InputDevicesTest, MovesTheTapOnlyObservesFlowWhileTheMainThreadStallsAndReachItAfter) {
  const int mouse = fake.add({});
  makeService(std::chrono::milliseconds(40));
  Recorder recorder;
  recorder.answer = [](EventType type, InputEvent& event) {
    if (type == EventType::mouseMoved) event.setDoubleField(EventField::mouseEventDeltaX, 10.0);
    return TapVerdict::pass;
  };
  auto tap = service->createTap(EventTapLocation::hid, TapPlacement::headInsert, TapOptions::active, kAll,
                                recorder.callback());
  tap->setObservedOnlyTypes(eventMaskBit(EventType::mouseMoved));
  tap->setEnabled(true);
  ASSERT_TRUE(waitFor([&] { return fake.isGrabbed(mouse); }));

  // The main thread does not turn, far past the 40 ms deadline: the moves go out as sent,
  // nothing times out and the grab stays.
  QElapsedTimer timer;
  timer.start();
  for (int i = 1; i <= 20; ++i) fake.send(mouse, {ev(EV_REL, REL_X, i), ev(EV_REL, REL_Y, 1)});
  while (sumOf(fake.pointerOutput(), EV_REL, REL_Y) < 20 && timer.elapsed() < 5000) QThread::yieldCurrentThread();
  EXPECT_EQ(sumOf(fake.pointerOutput(), EV_REL, REL_X), 210);
  EXPECT_EQ(sumOf(fake.pointerOutput(), EV_REL, REL_Y), 20);
  EXPECT_TRUE(fake.isGrabbed(mouse));
  EXPECT_TRUE(tap->isEnabled());
  EXPECT_TRUE(recorder.seen.empty());

  // When it turns, the tap sees every move in order; what it answers no longer counts.
  ASSERT_TRUE(waitFor([&] { return recorder.seen.size() == 20; }));
  for (int i = 1; i <= 20; ++i) {
    EXPECT_EQ(recorder.seen[size_t(i - 1)].type(), EventType::mouseMoved);
    EXPECT_EQ(recorder.seen[size_t(i - 1)].doubleField(EventField::mouseEventDeltaX), i);
  }
  EXPECT_EQ(sumOf(fake.pointerOutput(), EV_REL, REL_X), 210);

  // Once the tap wants them again, moves wait for its answer.
  tap->setObservedOnlyTypes(0);
  fake.clearOutput();
  fake.send(mouse, {ev(EV_REL, REL_X, 3), ev(EV_REL, REL_Y, 1)});
  ASSERT_TRUE(waitFor([&] { return sumOf(fake.pointerOutput(), EV_REL, REL_Y) == 1; }));
  EXPECT_EQ(sumOf(fake.pointerOutput(), EV_REL, REL_X), 10);
  EXPECT_TRUE(fake.isGrabbed(mouse));
}

TEST_F(InputDevicesTest, TheTypesATapTakesOnTheInputThreadAreDecidedThereAndWhatItDefersOnTheMainThread) {
  const int mouse = fake.add({});
  makeService(std::chrono::milliseconds(40));
  const std::thread::id mainThread = std::this_thread::get_id();
  std::mutex mutex;
  std::vector<std::pair<EventType, bool>> calls;  // the type, and whether the main thread made the call
  Recorder monitor;
  auto tap = service->createTap(EventTapLocation::hid, TapPlacement::headInsert, TapOptions::active, kAll,
                                [&](EventType type, InputEvent& event) {
                                  const bool onMain = std::this_thread::get_id() == mainThread;
                                  {
                                    std::lock_guard lock(mutex);
                                    calls.emplace_back(type, onMain);
                                  }
                                  // The middle button is mapped away; a wheel turn is the main thread's.
                                  if (type == EventType::otherMouseDown || type == EventType::otherMouseUp)
                                    return TapVerdict::swallow;
                                  if (type == EventType::scrollWheel && !onMain) return TapVerdict::defer;
                                  if (type == EventType::scrollWheel)
                                    event.setIntegerField(EventField::scrollWheelEventDeltaAxis1, 3);
                                  return TapVerdict::pass;
                                });
  tap->setInputThreadTypes(eventMaskBit(EventType::otherMouseDown) | eventMaskBit(EventType::otherMouseUp) |
                           eventMaskBit(EventType::scrollWheel));
  ASSERT_NE(service->addGlobalMonitor(eventMaskBit(EventType::otherMouseDown) | eventMaskBit(EventType::scrollWheel),
                                      [&](const InputEvent& event) { monitor.seen.push_back(event); }),
            0u);
  tap->setEnabled(true);
  ASSERT_TRUE(waitFor([&] { return fake.isGrabbed(mouse); }));

  // The main thread does not turn, far past the 40 ms deadline: the clicks are decided on the
  // input thread, nothing times out and the grab stays.
  for (int i = 0; i < 3; ++i) {
    fake.send(mouse, {ev(EV_KEY, BTN_MIDDLE, 1)});
    fake.send(mouse, {ev(EV_KEY, BTN_MIDDLE, 0)});
  }
  auto callCount = [&] {
    std::lock_guard lock(mutex);
    return calls.size();
  };
  QElapsedTimer timer;
  timer.start();
  while ((callCount() < 6 || timer.elapsed() < 200) && timer.elapsed() < 5000) QThread::yieldCurrentThread();
  {
    std::lock_guard lock(mutex);
    ASSERT_EQ(calls.size(), 6u);
    for (const auto& [type, onMain] : calls) EXPECT_FALSE(onMain);
  }
  EXPECT_TRUE(fake.pointerOutput().empty());
  EXPECT_TRUE(fake.isGrabbed(mouse));
  EXPECT_TRUE(tap->isEnabled());

  // A wheel notch the tap defers waits for the main thread, which decides it once it turns.
  fake.send(mouse, {ev(EV_REL, REL_WHEEL, 1)});
  ASSERT_TRUE(waitFor([&] { return sumOf(fake.pointerOutput(), EV_REL, REL_WHEEL) != 0; }));
  EXPECT_EQ(sumOf(fake.pointerOutput(), EV_REL, REL_WHEEL), 3);
  {
    std::lock_guard lock(mutex);
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls[6], std::make_pair(EventType::scrollWheel, false));
    EXPECT_EQ(calls[7], std::make_pair(EventType::scrollWheel, true));
  }
  // The monitor heard of what passed (the changed notch), never of the swallowed clicks.
  ASSERT_TRUE(waitFor([&] { return !monitor.seen.empty(); }));
  ASSERT_EQ(monitor.seen.size(), 1u);
  EXPECT_EQ(monitor.seen[0].integerField(EventField::scrollWheelEventDeltaAxis1), 3);
  EXPECT_TRUE(tap->isEnabled());
}

TEST_F(InputDevicesTest, ATapThatHangsOnTheInputThreadGivesTheMouseBackAtTheDeadline) {
  const int mouse = fake.add({});
  makeService(std::chrono::milliseconds(40));
  // Shared with the callback: a frame that reaches it only after a failed check ended the test
  // finds the input thread let go, instead of spinning on a dead flag while the teardown waits.
  const auto entered = std::make_shared<std::atomic<bool>>(false);
  const auto release = std::make_shared<std::atomic<bool>>(false);
  const std::unique_ptr<std::atomic<bool>, void (*)(std::atomic<bool>*)> letGo(release.get(),
                                                                              [](std::atomic<bool>* r) { *r = true; });
  std::vector<EventType> told;  // the main thread's calls
  auto tap = service->createTap(EventTapLocation::hid, TapPlacement::headInsert, TapOptions::active, kAll,
                                [&told, entered, release](EventType type, InputEvent&) {
                                  if (type == EventType::tapDisabledByTimeout) {
                                    told.push_back(type);
                                    return TapVerdict::pass;
                                  }
                                  *entered = true;
                                  while (!release->load()) std::this_thread::yield();
                                  return TapVerdict::swallow;
                                });
  tap->setInputThreadTypes(eventMaskBit(EventType::otherMouseDown));
  tap->setEnabled(true);
  ASSERT_TRUE(waitFor([&] { return fake.isGrabbed(mouse); }));

  // The input thread is stuck in the tap: the mouse goes back to the desktop at the deadline,
  // and the tap hears of the time-out on the main thread.
  fake.send(mouse, {ev(EV_KEY, BTN_MIDDLE, 1)});
  ASSERT_TRUE(waitFor([&] { return entered->load() && !fake.isGrabbed(mouse); }));
  ASSERT_TRUE(waitFor([&] { return !told.empty(); }));
  EXPECT_FALSE(tap->isEnabled());
  *release = true;
  fake.send(mouse, {ev(EV_KEY, BTN_MIDDLE, 0)});
  ASSERT_TRUE(waitFor([&] { return fake.pointerOutput().empty() && !fake.isGrabbed(mouse); }));
  EXPECT_EQ(told, (std::vector<EventType>{EventType::tapDisabledByTimeout}));
  // No call after `told` is gone.
  tap->invalidate();
}

// A write that holds the input thread up with a grabbed frame (here the virtual devices, busy on
// another thread for longer than the deadline) gives the mouse back at the deadline too; but that
// stall is the output's, not a time-out of the tap, which had answered.
TEST_F(InputDevicesTest, AFrameTheOutputHoldsPastTheDeadlineGivesTheMouseBack) {
  const int mouse = fake.add({});
  makeService(std::chrono::milliseconds(40));
  std::vector<EventType> told;
  auto tap = service->createTap(EventTapLocation::hid, TapPlacement::headInsert, TapOptions::active, kAll,
                                [&](EventType type, InputEvent&) {
                                  if (type == EventType::tapDisabledByTimeout) told.push_back(type);
                                  return TapVerdict::pass;
                                });
  tap->setInputThreadTypes(eventMaskBit(EventType::mouseMoved));
  tap->setEnabled(true);
  ASSERT_TRUE(waitFor([&] { return fake.isGrabbed(mouse); }));

  std::atomic<bool> busy{false}, release{false};
  std::thread other([&] {
    output.compose([&](UinputEncoder&, EncodedEvents&) {
      busy = true;
      while (!release.load()) std::this_thread::yield();
    });
  });
  ASSERT_TRUE(waitFor([&] { return busy.load(); }));
  fake.send(mouse, {ev(EV_REL, REL_X, 3)});
  const bool letGo = waitFor([&] { return !fake.isGrabbed(mouse); });
  release = true;
  other.join();
  ASSERT_TRUE(letGo) << "the mouse stayed grabbed behind the busy output";
  // The frame goes out once the output is free, and the mouse is taken again. The tap had
  // answered at once: it hears of no time-out of its own, and stays enabled.
  ASSERT_TRUE(waitFor([&] { return sumOf(fake.pointerOutput(), EV_REL, REL_X) == 3; }));
  ASSERT_TRUE(waitFor([&] { return fake.isGrabbed(mouse); })) << "the mouse was not taken again";
  fake.send(mouse, {ev(EV_REL, REL_X, 2)});
  ASSERT_TRUE(waitFor([&] { return sumOf(fake.pointerOutput(), EV_REL, REL_X) == 5; }));
  EXPECT_TRUE(told.empty());
  EXPECT_TRUE(tap->isEnabled());
  EXPECT_FALSE(tap->isTimedOut());
}

// Keyboards are taken from the desktop only while an overlay claims them (as many claims as
// releases) and only once no key is held on them. Let go, a keyboard releases on the virtual
// keyboard what it holds itself, never a modifier a shortcut being typed out holds meanwhile.
TEST_F(InputDevicesTest, AKeyboardIsTakenWhileClaimedAndLetGoOfItsOwnKeysOnly) {
  const int mouse = fake.add({});
  const int keyboard = fake.add(FakeDeviceShape::keyboardNamed("Fake Keyboard"));
  makeService();
  Recorder recorder;
  auto tap = service->createTap(EventTapLocation::hid, TapPlacement::headInsert, TapOptions::active, kAll,
                                recorder.callback());
  tap->setEnabled(true);
  ASSERT_TRUE(waitFor([&] { return fake.isGrabbed(mouse) && reads(keyboard); }));
  EXPECT_FALSE(fake.isGrabbed(keyboard));

  // A key held when the claim comes is released on the desktop before the keyboard is taken. The
  // claim comes once the input thread has read the press: before, the key is not held there yet.
  fake.send(keyboard, {ev(EV_KEY, KEY_A, 1)});
  ASSERT_TRUE(waitFor([&] { return !std::isinf(idle.secondsSinceLastEvent(EventType::keyDown)); }));
  service->claimKeyCapture(true);
  service->claimKeyCapture(true);
  fake.send(mouse, {ev(EV_REL, REL_X, 1)});
  ASSERT_TRUE(waitFor([&] { return sumOf(fake.pointerOutput(), EV_REL, REL_X) == 1; }));
  EXPECT_FALSE(fake.isGrabbed(keyboard));
  fake.send(keyboard, {ev(EV_KEY, KEY_A, 0)});
  ASSERT_TRUE(waitFor([&] { return fake.isGrabbed(keyboard); }));

  fake.send(keyboard, {ev(EV_KEY, KEY_B, 1)});
  ASSERT_TRUE(waitFor([&] { return sumOf(fake.keyboardOutput(), EV_KEY, KEY_B) == 1; }));
  InputEvent control(EventType::flagsChanged, {}, EventFlags::control);
  control.setIntegerField(EventField::keyboardEventKeycode, 59);  // left control
  output.post(control);
  service->claimKeyCapture(false);
  fake.send(mouse, {ev(EV_REL, REL_X, 1)});
  ASSERT_TRUE(waitFor([&] { return sumOf(fake.pointerOutput(), EV_REL, REL_X) == 2; }));
  EXPECT_TRUE(fake.isGrabbed(keyboard)) << "one claim is still on";
  service->claimKeyCapture(false);
  ASSERT_TRUE(waitFor([&] { return !fake.isGrabbed(keyboard); }));
  auto changes = [&](uint16_t code) {
    std::string out;
    for (const input_event& e : fake.keyboardOutput())
      if (e.type == EV_KEY && e.code == code) out += e.value ? 'd' : 'u';
    return out;
  };
  EXPECT_TRUE(waitFor([&] { return changes(KEY_B) == "du"; })) << changes(KEY_B);
  EXPECT_EQ(changes(KEY_LEFTCTRL), "d") << "the shortcut's modifier was let go with the keyboard";
  EXPECT_EQ(changes(KEY_A), "") << "a key the desktop had by itself went through the virtual keyboard";
}

TEST_F(InputDevicesTest, PostedEventsReachTheVirtualDevicesAndIdleTimesFollowTheMice) {
  const int mouse = fake.add({});
  makeService();
  LinuxEventPoster poster(output, nullptr);
  EXPECT_FALSE(poster.pointerLocation());  // no window system: never guessed
  InputEvent shortcut(EventType::keyDown, {}, EventFlags::command);
  shortcut.setIntegerField(EventField::keyboardEventKeycode, 9);  // V
  poster.postToProcess(42, shortcut);
  ASSERT_TRUE(waitFor([&] { return !fake.keyboardOutput().empty(); }));
  EXPECT_EQ(plain(fake.keyboardOutput()), (std::vector<Ev>{{EV_KEY, KEY_LEFTMETA, 1},
                                                            kSyn,
                                                            {EV_KEY, KEY_V, 1},
                                                            kSyn,
                                                            {EV_KEY, KEY_LEFTMETA, 0},
                                                            kSyn}));
  EXPECT_EQ(fake.createdDevices(), (std::vector<std::string>{VirtualInputDevices::kPointerName,
                                                             VirtualInputDevices::kKeyboardName}));

  EXPECT_TRUE(std::isinf(idle.secondsSinceLastEvent(EventType::mouseMoved)));
  auto tap = service->createTap(EventTapLocation::hid, TapPlacement::headInsert, TapOptions::listenOnly, 0,
                                [](EventType, InputEvent&) { return TapVerdict::pass; });
  ASSERT_TRUE(waitFor([&] { return reads(mouse); }));
  fake.send(mouse, {ev(EV_REL, REL_Y, 1)});
  ASSERT_TRUE(waitFor([&] { return !std::isinf(idle.secondsSinceLastEvent(EventType::mouseMoved)); }));
  EXPECT_LT(idle.secondsSinceLastEvent(EventType::mouseMoved), 5.0);
  EXPECT_TRUE(std::isinf(idle.secondsSinceLastEvent(EventType::scrollWheel)));
}

// A busy main thread on the input thread's CPU must not hold a frame until its time slice ends.
TEST_F(InputDevicesTest, TheInputThreadRunsWithTheShortSliceOnKernelsThatGrantIt) {
  const int mouse = fake.add({});
  makeService();
  auto tap = service->createTap(EventTapLocation::hid, TapPlacement::headInsert, TapOptions::listenOnly, kAll,
                                [](EventType, InputEvent&) { return TapVerdict::pass; });
  ASSERT_TRUE(waitFor([&] { return reads(mouse); }));
  auto named = [] {
    std::vector<int> found;
    QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
      if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "corvane-input") found.push_back(task.toInt());
    }
    return found;
  };
  // The thread names itself as it starts.
  ASSERT_TRUE(waitFor([&] { return !named().empty(); })) << "the input thread goes by its name in top and ps";
  const std::vector<int> input = named();
  ASSERT_EQ(input.size(), 1u);
  bool granted = false;
  std::thread([&] { granted = ResponsiveThread::enter("corvane-probe"); }).join();
  if (!granted) GTEST_SKIP() << "this kernel has no custom slices";
  EXPECT_TRUE(waitFor([&] {
    return ResponsiveThread::sliceOf(input.front()) == std::chrono::nanoseconds(ResponsiveThread::kSlice);
  }));
}

// The polling-rate gauge measures through a monitor: with no mouse to read it is refused, so the
// gauge says "Not measured" instead of showing a rate.
TEST_F(InputDevicesTest, AGlobalMonitorIsRefusedWhileNoMouseCanBeRead) {
  makeService();
  int seen = 0;
  EXPECT_EQ(service->addGlobalMonitor(kAll, [&](const InputEvent&) { ++seen; }), 0u);
  const int mouse = fake.add({});
  ASSERT_TRUE(waitFor([&] { return reads(mouse); }));
  const EventTapService::MonitorId id = service->addGlobalMonitor(kAll, [&](const InputEvent&) { ++seen; });
  EXPECT_NE(id, 0u);
  fake.send(mouse, {ev(EV_REL, REL_X, 3)});
  EXPECT_TRUE(waitFor([&] { return seen > 0; }));
  service->removeGlobalMonitor(id);
}

// Pens and touchscreens are told apart from mice by what udev says they are, whatever their names.
TEST_F(InputDevicesTest, DevicesAreClassifiedByUdevNotByName) {
  struct Case {
    const char* name;
    const char* properties;
    bool mouse;
    HidDeviceInfo::Kind kind;
    PointingDeviceType type;
  } cases[] = {
      {"Wacom Intuos Mouse Pen", "E: ID_INPUT_TABLET=1\n", false, HidDeviceInfo::Kind::tablet,
       PointingDeviceType::other},
      {"ELAN Touchscreen Mouse", "E: ID_INPUT_TOUCHSCREEN=1\n", false, HidDeviceInfo::Kind::touchscreen,
       PointingDeviceType::other},
      {"TPPS/2 IBM TrackPoint", "E: ID_INPUT_POINTINGSTICK=1\n", false, HidDeviceInfo::Kind::pointingStick,
       PointingDeviceType::other},
      {"Generic Touchpad Mouse", "E: ID_INPUT_TOUCHPAD=1\n", false, HidDeviceInfo::Kind::touchpad,
       PointingDeviceType::builtInTrackpad},
      {"Logitech M705", "", true, HidDeviceInfo::Kind::mouse, PointingDeviceType::externalMouse},
  };
  for (const Case& c : cases) {
    FakeDeviceShape shape;
    shape.name = c.name;
    shape.mouse = c.mouse;
    shape.extraProperties = c.properties;
    fake.add(shape);
  }
  SysfsHidDevices devices(QStringLiteral("/sys/class/input"), QStringLiteral("/dev/input"));
  const QList<HidDeviceInfo> listed = devices.pointingDevices();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto it = std::find_if(listed.begin(), listed.end(),
                                 [&](const HidDeviceInfo& d) { return d.product == QString::fromUtf8(c.name); });
    ASSERT_NE(it, listed.end());
    EXPECT_EQ(it->kind, c.kind);
    EXPECT_EQ(DeviceManager::parsePointingDevice(*it).deviceType, c.type);
  }
}
