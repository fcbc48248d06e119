// The real tap manager and engine with default settings on the evdev backend:
// a fake mouse's wheel notch leaves the fake uinput device as smooth hi-res
// scrolling. The rest of the desktop is the simulated one.
#include "InputDevicesFixture.h"

#include "engine/ActionExecutor.h"
#include "engine/ButtonMapper.h"
#include "engine/CursorController.h"
#include "engine/EngineServices.h"
#include "engine/EventTapLivenessMonitor.h"
#include "engine/EventTapManager.h"
#include "engine/GestureManager.h"
#include "engine/GestureRecognizer.h"
#include "engine/ScrollSmoother.h"
#include "engine/SemanticScrubManager.h"
#include "engine/SharedDispatchComponents.h"
#include "engine/WindowRaiser.h"
#include "model/DiagnosticLogger.h"
#include "model/SettingsStore.h"
#include "platform/sim/SimPlatform.h"

#include <QElapsedTimer>

namespace corvane::test {
namespace {

// The simulated desktop, with input taken and posted through the evdev backend.
class EvdevSimPlatform : public SimPlatform {
 public:
  EvdevSimPlatform(VirtualInputDevices& output, LinuxInputIdle& idle)
      : taps_(output, idle, nullptr, std::chrono::seconds(5)), poster_(output, nullptr), idle_(idle) {}
  EventTapService& eventTaps() override { return taps_; }
  EventPoster& eventPoster() override { return poster_; }
  InputIdle& inputIdle() override { return idle_; }
  LinuxEventTapService& linuxTaps() { return taps_; }

 private:
  LinuxEventTapService taps_;
  LinuxEventPoster poster_;
  LinuxInputIdle& idle_;
};

class EvdevEngineEndToEndTest : public InputDevicesTest {
 protected:
  EvdevEngineEndToEndTest() {
    sim.simDisplays().setDisplays({SimDisplays::make(1, QRectF(0, 0, 1600, 1000))});
    RunningApplication front;
    front.pid = 10;
    front.bundleIdentifier = QStringLiteral("org.example.Front");
    sim.desktop().addApplication(front);
    sim.desktop().setFrontmostPid(10);
  }
  ~EvdevEngineEndToEndTest() override { manager.stop(); }

  int mouse = fake.add({});
  EvdevSimPlatform sim{output, idle};
  UserDefaults defaults;
  SettingsStore settings{defaults, sim};
  DiagnosticLogger log;
  ScrollSmoother smoother{settings, sim};
  CursorController cursor{settings, sim};
  ActionExecutor executor{sim, EngineServices::shared()};
  ButtonMapper mapper{settings, sim, executor, EngineServices::shared()};
  GestureRecognizer recognizer;
  GestureManager gestures{settings, recognizer, executor, sim, EngineServices::shared()};
  SemanticScrubManager scrubber{sim, settings, [this](const ButtonAction& a) { executor.executeAction(a); }};
  WindowRaiser raiser{sim, EngineServices::shared()};
  SharedDispatchComponents components{smoother, cursor, mapper, gestures, executor, scrubber, raiser};
  EventTapLivenessMonitor liveness{sim, nullptr, &log};
  EventTapManager manager{sim, settings, liveness, components, EngineServices::shared(), &log};
};

TEST_F(EvdevEngineEndToEndTest, AWheelNotchLeavesAsSmoothHiResFramesSummingToTheNotch) {
  manager.start();
  ASSERT_TRUE(manager.isRunning());
  ASSERT_TRUE(waitFor([&] { return fake.isGrabbed(mouse); }));

  fake.send(mouse, {ev(EV_REL, REL_WHEEL, 1), ev(EV_REL, REL_WHEEL_HI_RES, 120)});
  ASSERT_TRUE(waitFor([&] { return smoother.isAnimating(); }));
  for (int frame = 0; frame < 200 && smoother.isAnimating(); ++frame) {
    sim.advance(1.0 / 60);
    smoother.displayLinkFired();
  }
  ASSERT_FALSE(smoother.isAnimating());
  ASSERT_TRUE(waitFor([&] { return sumOf(fake.pointerOutput(), EV_REL, REL_WHEEL_HI_RES) == 120; }));

  // The notch itself was swallowed: what left are several smaller hi-res frames,
  // and the legacy notch once they made one, always beside a hi-res value.
  const std::vector<input_event> out = fake.pointerOutput();
  int frames = 0;
  bool hiResInFrame = false;
  for (const input_event& e : out) {
    if (e.type == EV_REL && e.code == REL_WHEEL_HI_RES) {
      EXPECT_LT(e.value, 120);
      EXPECT_GT(e.value, 0);
      ++frames;
      hiResInFrame = true;
    }
    if (e.type == EV_REL && e.code == REL_WHEEL) {
      EXPECT_TRUE(hiResInFrame);
    }
    if (e.type == EV_SYN) hiResInFrame = false;
  }
  EXPECT_GE(frames, 5);
  EXPECT_EQ(sumOf(out, EV_REL, REL_WHEEL), 1);
}

TEST_F(EvdevEngineEndToEndTest, MovesFlowWhileTheMainThreadStallsForASecondAndTheEngineStaysOn) {
  manager.start();
  ASSERT_TRUE(waitFor([&] { return fake.isGrabbed(mouse); }));

  // The main thread works for a full second without turning, as a long layout or a slow read
  // would; the mouse moves every 5 ms meanwhile. Every move leaves while it is still stalled.
  QElapsedTimer stall;
  stall.start();
  int sent = 0;
  while (stall.elapsed() < 1000) {
    if (sent < 150 && stall.elapsed() >= 5 * sent) {
      fake.send(mouse, {ev(EV_REL, REL_X, 2), ev(EV_REL, REL_Y, 1)});
      ++sent;
    }
  }
  const std::vector<input_event> duringStall = fake.pointerOutput();
  EXPECT_EQ(sumOf(duringStall, EV_REL, REL_X), 2 * sent);
  EXPECT_EQ(sumOf(duringStall, EV_REL, REL_Y), sent);
  EXPECT_TRUE(fake.isGrabbed(mouse));

  // Turning again, the engine is still on and treats input as before: a wheel notch is smoothed.
  fake.clearOutput();
  fake.send(mouse, {ev(EV_REL, REL_WHEEL, 1), ev(EV_REL, REL_WHEEL_HI_RES, 120)});
  ASSERT_TRUE(waitFor([&] { return smoother.isAnimating(); }));
  EXPECT_TRUE(manager.isRunning());
  EXPECT_TRUE(manager.eventTap() && manager.eventTap()->isEnabled());
  EXPECT_EQ(sumOf(fake.pointerOutput(), EV_REL, REL_WHEEL_HI_RES), 0) << "the notch itself was swallowed";
}

TEST_F(EvdevEngineEndToEndTest, ARemappedButtonPostsItsShortcutOnTheVirtualKeyboard) {
  ButtonMapping mapping;
  mapping.event = ButtonEvent{3, ButtonTrigger::click, EventModifiers()};
  mapping.action = ButtonAction::keyboardShortcut(KeyShortcut{8, EventFlags::command, QStringLiteral("C")});
  settings.buttonMappings.set({mapping});
  manager.start();
  ASSERT_TRUE(waitFor([&] { return fake.isGrabbed(mouse); }));

  fake.send(mouse, {ev(EV_KEY, BTN_SIDE, 1)});
  fake.send(mouse, {ev(EV_KEY, BTN_SIDE, 0)});
  ASSERT_TRUE(waitFor([&] {
    sim.advance(0.05);  // the executor's queued action and key release run on the simulated main queue
    return sumOf(fake.keyboardOutput(), EV_KEY, KEY_C) >= 1;
  }));
  const std::vector<Ev> keys = plain(fake.keyboardOutput());
  ASSERT_GE(keys.size(), 6u);
  EXPECT_EQ((std::vector<Ev>(keys.begin(), keys.begin() + 6)),
            (std::vector<Ev>{{EV_KEY, KEY_LEFTMETA, 1}, kSyn, {EV_KEY, KEY_C, 1}, kSyn, {EV_KEY, KEY_LEFTMETA, 0}, kSyn}));
  // The back button itself never reached the desktop.
  EXPECT_EQ(sumOf(fake.pointerOutput(), EV_KEY, BTN_SIDE), 0);
}

}  // namespace
}  // namespace corvane::test
