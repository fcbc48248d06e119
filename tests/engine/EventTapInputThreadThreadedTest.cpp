// The engine's tap called on another thread, as the Linux input thread calls it, with the real
// components on the simulated desktop, while the main thread changes settings, per-app
// exceptions and the overlays' state and runs its queued work (hold timers, actions).
#include "engine/ActionExecutor.h"
#include "engine/ButtonMapper.h"
#include "engine/CursorController.h"
#include "engine/EngineServices.h"
#include "engine/EngineStrand.h"
#include "engine/EventTapLivenessMonitor.h"
#include "engine/EventTapManager.h"
#include "engine/GestureManager.h"
#include "engine/GestureRecognizer.h"
#include "engine/ScrollSmoother.h"
#include "engine/SemanticScrubManager.h"
#include "engine/SharedDispatchComponents.h"
#include "engine/WindowRaiser.h"
#include "model/DiagnosticLogger.h"
#include "model/GestureTriggerButton.h"
#include "model/SettingsStore.h"
#include "platform/sim/SimPlatform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <optional>
#include <thread>
#include <vector>

namespace corvane {
namespace inputthreadtest {

// Overlays whose visibility the main thread switches while the input thread reads it.
struct Overlays : WindowSnapService,
                  EdgeSnapService,
                  SnapPreviewService,
                  RadialMenuService,
                  WindowDialService,
                  GestureTrailService,
                  DropShelfService,
                  SettingsWindowService,
                  DiagnosticsService {
  std::atomic<bool> menuVisible{false};
  std::atomic<int> menuUpdates{0};
  std::atomic<int> menuDismissals{0};
  std::atomic<int> notches{0};
  // Edge snapping: the zone a drag leaves, the drags seen and where, the snaps and preview hides.
  std::atomic<int> zone{-1};
  std::atomic<int> drags{0};
  std::atomic<bool> dragOnMain{false};
  std::atomic<int> snaps{0};
  std::atomic<int> snapTarget{-1};
  std::atomic<int> previewHides{0};

  void snapFocusedWindow(WindowSnapTarget target, SnapFraction) override {
    ++snaps;
    snapTarget = int(target);
  }
  void throwFocusedWindow(bool) override {}
  std::optional<WindowSnapTarget> activeSnapZone() const override {
    const int z = zone.load();
    return z < 0 ? std::nullopt : std::optional<WindowSnapTarget>(WindowSnapTarget(z));
  }
  void clearActiveSnapZone() override { zone = -1; }
  void handleMouseDragged(QPointF) override {
    ++drags;
    dragOnMain = EngineStrand::onMainThread();
  }
  bool isVisible() const override { return menuVisible.load(); }
  void willShow() override { menuVisible = true; }
  void hide() override { ++previewHides; }
  bool isPanelVisible() const override { return menuVisible.load(); }
  void show(QPointF) override {}
  void updateCursorPosition(QPointF) override { ++menuUpdates; }
  void dismiss(bool) override {
    menuVisible = false;
    ++menuDismissals;
  }
  void cycleFraction(bool) override { ++notches; }
  bool answerKey(const InputEvent&) override { return false; }
  void hide(std::function<void()> completion) override {
    if (completion) completion();
  }
  void handleMouseDragged(const InputEvent&) override {}
  void showShelf(std::optional<QPointF>) override {}
  void hideShelf() override {}
  void hidePanel() override {}
  bool isWindowVisible() const override { return false; }
  bool shouldPresentRepairSheet() const override { return false; }
  void setShouldPresentRepairSheet(bool) override {}
  void show(std::optional<SettingsTab>) override {}
  void recordIssue(const QString&, const QString&, const std::optional<QJsonObject>&,
                   const std::optional<QString>&) override {}
  void startAnalytics() override {}
  void stopAnalytics() override {}
  void installCrashCapture() override {}
};

// The radial menu is the overlay switched; the dial and the others stay hidden.
struct HiddenDial : WindowDialService {
  bool isVisible() const override { return false; }
  bool isPanelVisible() const override { return false; }
  void show(QPointF) override {}
  void updateCursorPosition(QPointF) override {}
  void cycleFraction(bool) override {}
  bool answerKey(const InputEvent&) override { return false; }
  void dismiss(bool) override {}
};

constexpr int32_t kFrontPid = 10;
const QString kFront = QStringLiteral("org.example.Front");

struct Engine {
  Engine() {
    platform.simDisplays().setDisplays({SimDisplays::make(1, QRectF(0, 0, 1600, 1000))});
    RunningApplication app;
    app.pid = kFrontPid;
    app.bundleIdentifier = kFront;
    app.localizedName = QStringLiteral("Front");
    platform.desktop().addApplication(app);
    platform.desktop().addWindow(kFrontPid, QRectF(0, 0, 1600, 1000), QStringLiteral("front"));
    platform.desktop().setFrontmostPid(kFrontPid);
    settings.buttonMappings.set({mapping(3)});
    services.windowDial = &dial;
    manager.start();
  }

  static ButtonMapping mapping(int64_t button) {
    ButtonMapping m;
    m.id = QUuid::createUuid();
    m.event = ButtonEvent{button, ButtonTrigger::click, EventModifiers()};
    m.action = ButtonAction::keyboardShortcut(KeyShortcut{40, 0, QStringLiteral("K")});
    return m;
  }
  void exceptionForFront(bool smooth) {
    AppException e;
    e.id = QUuid::createUuid();
    e.bundleIdentifier = kFront;
    e.smoothScrollEnabled = smooth;
    settings.exceptions.set({e});
  }

  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore settings{defaults, platform};
  DiagnosticLogger log;
  Overlays overlays;
  HiddenDial dial;
  EngineServices services{&overlays, &overlays, &overlays, &overlays, &overlays,
                          &overlays, &overlays, &overlays, &overlays};
  ScrollSmoother smoother{settings, platform};
  CursorController cursor{settings, platform};
  ActionExecutor executor{platform, services};
  ButtonMapper mapper{settings, platform, executor, services};
  GestureRecognizer recognizer;
  GestureManager gestures{settings, recognizer, executor, platform, services};
  SemanticScrubManager scrubber{platform, settings, [this](const ButtonAction& a) { executor.executeAction(a); }};
  WindowRaiser raiser{platform, services};
  SharedDispatchComponents components{smoother, cursor, mapper, gestures, executor, scrubber, raiser};
  EventTapLivenessMonitor liveness{platform, nullptr, &log};
  EventTapManager manager{platform, settings, liveness, components, services, &log};
};

InputEvent wheel() {
  InputEvent e(EventType::scrollWheel, QPointF(400, 300));
  e.setIntegerField(EventField::scrollWheelEventDeltaAxis1, -1);
  return e;
}
InputEvent button(EventType type, int64_t number) {
  InputEvent e(type, QPointF(400, 300));
  e.setIntegerField(EventField::mouseEventButtonNumber, number);
  return e;
}
InputEvent key(uint16_t code) {
  InputEvent e(EventType::keyDown, QPointF(400, 300));
  e.setIntegerField(EventField::keyboardEventKeycode, code);
  return e;
}
constexpr uint16_t kF5 = 96;

InputEvent move(double dx) {
  InputEvent e(EventType::mouseMoved, QPointF(400 + dx, 300));
  e.setDoubleField(EventField::mouseEventDeltaX, dx);
  return e;
}

// Runs `fn` on a thread of its own, as the input thread, and returns its result.
template <typename Fn>
auto onInputThread(Fn fn) {
  auto result = std::async(std::launch::async, fn);
  return result.get();
}

TapVerdict call(Engine& engine, InputEvent event) {
  return EventTapManager::eventTapCallback(&engine.manager, event.type(), event);
}

TEST(EventTapInputThreadThreaded, DecidesOnTheInputThreadWhileTheMainThreadChangesSettingsAndOverlays) {
  Engine engine;
  std::atomic<bool> done{false};
  // The two threads step in turns, each step overlapping the other's: without the turns, one
  // thread could run all its steps while the other waits for a core, in one state throughout.
  std::atomic<int> decided{0}, deferred{0}, wrong{0}, batches{0}, changes{0};
  std::thread input([&] {
    for (int i = 0; i < 3000; ++i) {
      InputEvent events[] = {wheel(), button(EventType::otherMouseDown, 3), move(i % 5),
                             button(EventType::otherMouseUp, 3), move(-(i % 5))};
      for (InputEvent& event : events) {
        const EventType type = event.type();
        const TapVerdict verdict = EventTapManager::eventTapCallback(&engine.manager, type, event);
        if (verdict == TapVerdict::defer) {
          ++deferred;
          continue;
        }
        ++decided;
        // A mapped button's press never reaches the application (a reset may free its release).
        if (type == EventType::otherMouseDown && verdict != TapVerdict::swallow) ++wrong;
      }
      ++batches;
      while (changes.load() <= i) std::this_thread::yield();
    }
    done = true;
  });
  for (int i = 0; !done.load(); ++i) {
    // What a user does in the settings window and the overlays meanwhile.
    engine.exceptionForFront(i % 2 == 0);
    engine.settings.buttonMappings.set({Engine::mapping(3), Engine::mapping(2 + i % 5 + 3)});
    engine.settings.scrollSpeed.set(i % 2 ? 1.0 : 2.0);
    engine.settings.gestureTriggerButton.set(i % 3 ? GestureTriggerButton::rightClick
                                                   : GestureTriggerButton::button5);
    engine.overlays.menuVisible = i % 4 == 3;
    if (i % 8 == 0) engine.manager.resetAllButtonStates();
    engine.platform.advance(0.01);  // hold timers and queued actions, which take the strand
    ++changes;
    while (!done.load() && batches.load() <= i) std::this_thread::yield();
  }
  input.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_GT(decided.load(), 0);
  EXPECT_EQ(decided.load() + deferred.load(), 3000 * 5);
}

TEST(EventTapInputThreadThreaded, WhatTheInputThreadDecidesItDecidesAsTheMainThreadWould) {
  Engine engine;
  // A notch is smoothed, a mapped click swallowed and its action queued for the main thread.
  EXPECT_EQ(onInputThread([&] { return call(engine, wheel()); }), TapVerdict::swallow);
  EXPECT_TRUE(engine.smoother.isAnimating());
  const size_t before = engine.platform.simEventPoster().count();
  EXPECT_EQ(onInputThread([&] { return call(engine, button(EventType::otherMouseDown, 3)); }), TapVerdict::swallow);
  EXPECT_EQ(onInputThread([&] { return call(engine, button(EventType::otherMouseUp, 3)); }), TapVerdict::swallow);
  // Its shortcut went out there too, without the main thread.
  EXPECT_GT(engine.platform.simEventPoster().count(), before);
  // The frontmost application's exception, published by the main thread, applies there at once.
  engine.smoother.cancelScrollAnimation();
  engine.exceptionForFront(false);
  EXPECT_EQ(onInputThread([&] { return call(engine, wheel()); }), TapVerdict::pass);
  engine.exceptionForFront(true);
  EXPECT_EQ(onInputThread([&] { return call(engine, wheel()); }), TapVerdict::swallow);
  // A mapped function key is taken there too; an unmapped one passes.
  FunctionKeyMapping f5;
  f5.id = QUuid::createUuid();
  f5.functionKey = 5;
  f5.action = ButtonAction::keyboardShortcut(KeyShortcut{40, 0, QStringLiteral("K")});
  engine.settings.functionKeysEnabled.set(true);
  engine.settings.functionKeyMappings.set({f5});
  EXPECT_EQ(onInputThread([&] { return call(engine, key(kF5)); }), TapVerdict::swallow);
  engine.settings.functionKeyMappings.set({});
  EXPECT_EQ(onInputThread([&] { return call(engine, key(kF5)); }), TapVerdict::pass);
}

// A many-button mouse's side keypad: which device a key came from is read there from what the main
// thread published, and the keypad's mapped key goes out there too. Other keys, and the same key
// from a keyboard, are left as they are.
TEST(EventTapInputThreadThreaded, KeypadKeysAreDecidedOnTheInputThread) {
  Engine engine;
  const QString naga = QStringLiteral("5426-64-USB-Naga");
  std::vector<std::pair<uint64_t, QString>> connected = {{7, naga}, {8, QStringLiteral("1133-1-USB-plain")}};
  engine.mapper.setKeySources([&] { return connected; });
  engine.settings.buttonMappings.set({Engine::mapping(12)});
  DeviceOverride keypad;
  keypad.mmoKeypadEnabled = true;
  engine.settings.deviceOverrides.set({{naga, keypad}});
  auto keypadKey = [](std::optional<uint64_t> source) {
    InputEvent e = key(91);  // the keypad's 8: button 12
    e.setSourceDeviceId(source);
    return e;
  };
  auto& poster = engine.platform.simEventPoster();
  EXPECT_EQ(onInputThread([&] { return call(engine, keypadKey(7)); }), TapVerdict::swallow);
  ASSERT_EQ(poster.count(), 1u);  // its shortcut's press, at once
  EXPECT_EQ(poster.posted()[0].event.integerField(EventField::keyboardEventKeycode), 40);
  EXPECT_EQ(engine.platform.simMainScheduler().pendingTasks(), 0);
  EXPECT_EQ(onInputThread([&] { return call(engine, keypadKey(8)); }), TapVerdict::pass);  // no keypad
  EXPECT_EQ(onInputThread([&] { return call(engine, keypadKey(3)); }), TapVerdict::pass);  // a keyboard
  EXPECT_EQ(onInputThread([&] { return call(engine, key(kF5)); }), TapVerdict::pass);
  engine.platform.advance(0.1);
  EXPECT_EQ(poster.count(), 2u);  // its release, from the timers
  // Unplugged: its number no longer stands for the keypad, once the main thread has read the devices.
  connected.erase(connected.begin());
  engine.mapper.refreshKeypadSources();
  EXPECT_EQ(onInputThread([&] { return call(engine, keypadKey(7)); }), TapVerdict::pass);
  // The keypad switched off in the settings.
  connected = {{7, naga}};
  engine.settings.deviceOverrides.set({});
  EXPECT_EQ(onInputThread([&] { return call(engine, keypadKey(7)); }), TapVerdict::pass);
  engine.settings.deviceOverrides.set({{naga, keypad}});
  EXPECT_EQ(onInputThread([&] { return call(engine, keypadKey(7)); }), TapVerdict::swallow);
  EXPECT_EQ(poster.count(), 3u);
}

TEST(EventTapInputThreadThreaded, LeavesToTheMainThreadWhatNeedsItAndNeverWaitsLongForTheStrand) {
  Engine engine;
  // An open menu follows the pointer through its own queue: decided here.
  engine.overlays.menuVisible = true;
  EXPECT_EQ(onInputThread([&] { return call(engine, move(4)); }), TapVerdict::pass);
  EXPECT_EQ(engine.overlays.menuUpdates.load(), 1);
  engine.overlays.menuVisible = false;
  // A gesture's trigger button is decided here too (its press held back), and so are left drags.
  engine.settings.gesturesEnabled.set(true);
  engine.settings.gestureTriggerButton.set(GestureTriggerButton::button5);
  const int64_t trigger = buttonNumber(GestureTriggerButton::button5);
  EXPECT_EQ(onInputThread([&] { return call(engine, button(EventType::otherMouseDown, trigger)); }),
            TapVerdict::swallow);
  EXPECT_EQ(onInputThread([&] { return call(engine, button(EventType::otherMouseUp, trigger)); }),
            TapVerdict::swallow);
  EXPECT_EQ(onInputThread([&] { return call(engine, button(EventType::rightMouseDown, 1)); }), TapVerdict::pass);
  EXPECT_EQ(onInputThread([&] { return call(engine, InputEvent(EventType::leftMouseDragged, QPointF(1, 1))); }),
            TapVerdict::pass);
  // Without a stand-in the main thread may hold the strand itself (a hold timer, a reset): the
  // input thread then leaves the event to it after a short wait rather than wait on.
  {
    const auto strand = EngineStrand::lock();
    EXPECT_EQ(onInputThread([&] { return call(engine, move(1)); }), TapVerdict::defer);
  }
  EXPECT_EQ(onInputThread([&] { return call(engine, move(1)); }), TapVerdict::pass);
  // A stopped engine passes everything, on any thread.
  engine.manager.stop();
  EXPECT_EQ(onInputThread([&] { return call(engine, button(EventType::otherMouseDown, 3)); }), TapVerdict::pass);
}

// A left drag and its release are decided here; the edge snap's zone is read at once, and the
// window moves in one task of the main thread, after the release went out.
TEST(EventTapInputThreadThreaded, LeftDragsAndReleasesAreDecidedHereAndTheSnapFollowsOnTheMainThread) {
  Engine engine;
  const InputEvent drag(EventType::leftMouseDragged, QPointF(2, 500));
  const InputEvent up(EventType::leftMouseUp, QPointF(2, 500));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(onInputThread([&] { return call(engine, drag); }), TapVerdict::pass);
  EXPECT_EQ(engine.overlays.drags.load(), 3);
  EXPECT_FALSE(engine.overlays.dragOnMain.load());
  engine.overlays.zone = int(WindowSnapTarget::left);
  EXPECT_EQ(onInputThread([&] { return call(engine, up); }), TapVerdict::pass);
  EXPECT_FALSE(engine.overlays.activeSnapZone()) << "the zone is spent by its release";
  EXPECT_EQ(engine.overlays.snaps.load(), 0) << "the window moved before the main thread ran";
  EXPECT_EQ(engine.platform.simMainScheduler().pendingTasks(), 1);
  engine.platform.runDue();
  EXPECT_EQ(engine.overlays.snaps.load(), 1);
  EXPECT_EQ(engine.overlays.snapTarget.load(), int(WindowSnapTarget::left));
  EXPECT_EQ(engine.overlays.previewHides.load(), 1);
  // A release outside every zone asks nothing of the main thread.
  EXPECT_EQ(onInputThread([&] { return call(engine, up); }), TapVerdict::pass);
  EXPECT_EQ(engine.platform.simMainScheduler().pendingTasks(), 0);
  EXPECT_EQ(engine.overlays.snaps.load(), 1);
}

// The radial menu's show queued by a hold (the main thread's timer) is not run yet when the
// button's release arrives here: the release still belongs to the menu and dismisses it.
TEST(EventTapInputThreadThreaded, AReleaseBeforeTheMenusQueuedShowRanStillDismissesIt) {
  Engine engine;
  constexpr int64_t kMenuButton = 4;
  EXPECT_EQ(onInputThread([&] { return call(engine, button(EventType::otherMouseDown, kMenuButton)); }),
            TapVerdict::swallow);
  {
    const auto strand = EngineStrand::lock();
    engine.executor.executeAction(ButtonAction::systemAction(SystemAction::showRadialMenu));
  }
  // The moves in between are the menu's (the desktop's pointer stays); so is the release.
  EXPECT_EQ(onInputThread([&] { return call(engine, move(6)); }), TapVerdict::swallow);
  EXPECT_EQ(engine.overlays.menuUpdates.load(), 1);
  EXPECT_EQ(onInputThread([&] { return call(engine, button(EventType::otherMouseUp, kMenuButton)); }),
            TapVerdict::swallow);
  EXPECT_EQ(engine.overlays.menuDismissals.load(), 1);
  EXPECT_FALSE(engine.overlays.menuVisible.load());
  engine.platform.runDue();
  EXPECT_EQ(engine.overlays.menuDismissals.load(), 1);
}

// With the window dial open, its left drags, notches and release are decided here and handed to
// it; once the release closed it, the next drag is edge snapping's again.
TEST(EventTapInputThreadThreaded, TheOpenDialsDragsNotchesAndReleaseAreDecidedHere) {
  Engine engine;
  engine.services.windowDial = &engine.overlays;
  engine.overlays.menuVisible = true;
  const InputEvent drag(EventType::leftMouseDragged, QPointF(600, 300));
  EXPECT_EQ(onInputThread([&] { return call(engine, drag); }), TapVerdict::swallow);
  EXPECT_EQ(onInputThread([&] { return call(engine, wheel()); }), TapVerdict::swallow);
  EXPECT_EQ(engine.overlays.notches.load(), 1);
  EXPECT_EQ(onInputThread([&] { return call(engine, InputEvent(EventType::leftMouseUp, QPointF(600, 300))); }),
            TapVerdict::swallow);
  EXPECT_EQ(engine.overlays.menuDismissals.load(), 1);
  EXPECT_EQ(engine.overlays.drags.load(), 0);
  EXPECT_EQ(onInputThread([&] { return call(engine, drag); }), TapVerdict::pass);
  EXPECT_EQ(engine.overlays.drags.load(), 1);
}

// The right button, the default gesture trigger, through the real dispatcher on the input thread:
// clicks replayed and strokes recognised there, while the main thread runs the trail's queue,
// changes the gesture settings and now and then tears the tap down and starts it again.
TEST(EventTapInputThreadThreaded, RightClicksAndStrokesAreDecidedOnTheInputThread) {
  Engine engine;
  constexpr int kRounds = 300;
  std::atomic<bool> done{false};
  std::atomic<int> decided{0}, deferred{0}, batches{0}, changes{0};
  std::thread input([&] {
    for (int i = 0; i < kRounds; ++i) {
      std::vector<InputEvent> events{button(EventType::rightMouseDown, 1), button(EventType::rightMouseUp, 1),
                                     button(EventType::rightMouseDown, 1)};
      for (int step = 1; step <= 12; ++step) {
        InputEvent drag = button(EventType::rightMouseDragged, 1);
        drag.setLocation(QPointF(400 + 12 * step, 300));
        events.push_back(drag);
      }
      events.push_back(button(EventType::rightMouseUp, 1));
      for (InputEvent& event : events)
        ++(EventTapManager::eventTapCallback(&engine.manager, event.type(), event) == TapVerdict::defer ? deferred
                                                                                                         : decided);
      ++batches;
      while (changes.load() <= i) std::this_thread::yield();
    }
    done = true;
  });
  for (int i = 0; !done.load(); ++i) {
    engine.settings.gestureShowHUD.set(i % 2 == 0);
    if (i % 50 == 25) {
      engine.manager.cleanDanglingTap();
      engine.manager.start();
    }
    engine.platform.advance(0.01);  // the trail's hand-offs and the queued actions
    ++changes;
    while (!done.load() && batches.load() <= i) std::this_thread::yield();
  }
  input.join();
  engine.platform.advance(1);
  // Only a strand held past the input thread's short wait leaves an event to the main thread.
  EXPECT_GT(decided.load(), 9 * deferred.load());
  size_t replayed = 0;
  for (const PostedEvent& p : engine.platform.simEventPoster().posted())
    if (p.event.type() == EventType::rightMouseDown && p.event.isSynthetic()) ++replayed;
  EXPECT_GT(replayed, 0u);
  EXPECT_TRUE(engine.gestures.state().isIdle());
  EXPECT_FALSE(engine.gestures.isDrawing());
  EXPECT_TRUE(engine.gestures.currentPoints().empty());
}


// The main thread stopped in the middle of each of its engine steps (a reset of the held buttons,
// a setting that republishes what the tap only observes, an event it decides itself): with the
// stand-in running it holds nothing the input thread needs, and a move decided meanwhile comes out
// treated, as it does with the main thread free. The stop is the step's own hook, so it lands
// inside the step every time.
TEST(EventTapInputThreadThreaded, AMainThreadStoppedInsideAnEngineStepNeverHoldsUpTheInputThread) {
  Engine engine;
  engine.settings.cursorControlEnabled.set(true);
  engine.settings.cursorSpeed.set(2.0);
  // Decided in place, so the treated move can be read back.
  auto decide = [&](InputEvent& e) { return EventTapManager::eventTapCallback(&engine.manager, e.type(), e); };
  InputEvent free = move(3);
  ASSERT_EQ(onInputThread([&] { return decide(free); }), TapVerdict::pass);
  ASSERT_NE(free.doubleField(EventField::mouseEventDeltaX), 3.0) << "the pointer speed is not applied";

  EngineStrand::startStandIn(nullptr);
  struct StandInGuard {
    ~StandInGuard() {
      EngineStrand::setMainStepHookForTesting({});
      EngineStrand::stopStandIn();
    }
  } guard;
  struct Step {
    const char* name;
    std::function<void()> run;
  };
  const Step steps[] = {
      {"a reset of the held buttons", [&] { engine.manager.resetAllButtonStates(); }},
      {"a setting that republishes what the tap observes", [&] { engine.settings.buttonMappingEnabled.set(false); }},
      {"an event the main thread decides", [&] { (void)call(engine, button(EventType::otherMouseDown, 6)); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    bool stopped = false;
    std::optional<std::pair<TapVerdict, InputEvent>> decided;
    EngineStrand::setMainStepHookForTesting([&] {
      if (stopped) return;
      stopped = true;
      // The main thread stays here, its step under way, until the input thread has decided.
      auto input = std::async(std::launch::async, [&] {
        InputEvent e = move(3);
        const TapVerdict verdict = decide(e);
        return std::make_pair(verdict, e);
      });
      if (input.wait_for(std::chrono::seconds(10)) == std::future_status::ready) decided = input.get();
    });
    step.run();
    EngineStrand::setMainStepHookForTesting({});
    ASSERT_TRUE(stopped) << "the step took no strand on the main thread";
    ASSERT_TRUE(decided) << "the input thread waited 10 s for the stopped main thread";
    EXPECT_EQ(decided->first, TapVerdict::pass);
    EXPECT_EQ(decided->second.doubleField(EventField::mouseEventDeltaX), free.doubleField(EventField::mouseEventDeltaX));
  }
}

}  // namespace inputthreadtest
}  // namespace corvane
