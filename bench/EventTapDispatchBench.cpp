// The event-tap callback with the real engine components on the simulated
// desktop and the default settings: each event goes through the simulated
// input stream into the manager's callback (heartbeat, gates, routes).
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

#include "AllocationCounter.h"
#include "BenchPlatform.h"

#include <benchmark/benchmark.h>

#include <array>

using namespace corvane;
using corvane::bench::BenchPlatform;

namespace {

// Closed overlays, a hidden shelf, no snap zone: what the engine sees most of the time.
struct QuietServices : WindowSnapService,
                       EdgeSnapService,
                       SnapPreviewService,
                       RadialMenuService,
                       WindowDialService,
                       GestureTrailService,
                       DropShelfService,
                       SettingsWindowService,
                       DiagnosticsService {
  void snapFocusedWindow(WindowSnapTarget, SnapFraction) override {}
  void throwFocusedWindow(bool) override {}
  // With no active zone, a drag or release finds no snap target here.
  std::optional<WindowSnapTarget> activeSnapZone() const override { return std::nullopt; }
  void clearActiveSnapZone() override {}
  void handleMouseDragged(QPointF) override {}
  bool isVisible() const override { return false; }
  void hide() override {}
  bool isPanelVisible() const override { return false; }
  void show(QPointF) override {}
  void updateCursorPosition(QPointF) override {}
  void dismiss(bool) override {}
  void cycleFraction(bool) override {}
  bool answerKey(const InputEvent&) override { return false; }
  // Calls the completion at once, since there is no closing animation to wait for; a caller that
  // continues in it would otherwise never go on.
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

  // The same object fills all nine places, converted to a different base each time. The result
  // holds plain pointers, so this object must outlive every component given them.
  EngineServices services() { return {this, this, this, this, this, this, this, this, this}; }
};

// The whole engine on one simulated desktop. The constructor body runs after the members below are
// built, so it fills the desktop and settings of existing components and starts the manager last.
struct Engine {
  explicit Engine(int exceptionCount) {
    platform.simDisplays().setDisplays({SimDisplays::make(1, QRectF(0, 0, 1600, 1000))});
    SimDesktop& desktop = platform.desktop();
    // Pids run from 10 to 19 and windows stand 100 px apart: i = 3 gives pid 13, org.example.app3
    // and a window at x = 300.
    for (int i = 0; i < 10; ++i) {
      RunningApplication app;
      app.pid = 10 + i;
      app.bundleIdentifier = QStringLiteral("org.example.app%1").arg(i);
      app.localizedName = QStringLiteral("App %1").arg(i);
      desktop.addApplication(app);
      desktop.addWindow(app.pid, QRectF(100.0 * i, 50, 700, 600), QStringLiteral("window %1").arg(i));
    }
    // This is org.example.app0, the application that the first exception names whenever
    // exceptionCount is at least 1.
    desktop.setFrontmostPid(10);
    std::vector<AppException> exceptions;
    for (int i = 0; i < exceptionCount; ++i) {
      AppException e;
      e.id = QUuid::createUuid();
      // Uses the same naming as the applications above. With 50 exceptions, the first ten match
      // running applications and the other forty lengthen the list.
      e.bundleIdentifier = QStringLiteral("org.example.app%1").arg(i);
      e.scrollSpeed = 1.5;
      exceptions.push_back(e);
    }
    settings.exceptions.set(exceptions);
    manager.start();
  }

  // Moves simulated time forward before the delivery, so no two events carry the same clock
  // reading, then turns the stream's answer into a verdict.
  TapVerdict deliver(const InputEvent& event) {
    platform.simClock().advance(0.000125);  // an 8,000 Hz mouse
    return platform.simEventTaps().deliver(event).swallowed() ? TapVerdict::swallow : TapVerdict::pass;
  }

  // Declaration order matters from here down: the platform and settings come before the components
  // that refer to them, and the manager, which refers to nearly everything, is built last and
  // destroyed first.
  BenchPlatform platform;
  UserDefaults defaults;
  SettingsStore settings{defaults, platform};
  DiagnosticLogger log;
  QuietServices quiet;
  // Points into quiet, so it is declared after it.
  EngineServices services = quiet.services();
  ScrollSmoother smoother{settings, platform};
  CursorController cursor{settings, platform};
  ActionExecutor executor{platform, services};
  ButtonMapper mapper{settings, platform, executor, services};
  GestureRecognizer recognizer;
  GestureManager gestures{settings, recognizer, executor, platform, services};
  SemanticScrubManager scrubber{platform, settings,
                                [this](const ButtonAction& a) { executor.executeAction(a); }};
  WindowRaiser raiser{platform, services};
  SharedDispatchComponents components{smoother, cursor, mapper, gestures, executor, scrubber, raiser};
  EventTapLivenessMonitor liveness{platform, nullptr, &log};
  EventTapManager manager{platform, settings, liveness, components, services, &log};
};

InputEvent mouse(EventType type, QPointF at, int64_t button = 0) {
  InputEvent event(type, at);
  // Button 0 leaves the field as the event's constructor set it.
  if (button) event.setIntegerField(EventField::mouseEventButtonNumber, button);
  return event;
}

// Runs `event(i)` for each iteration after a warm-up, counting heap allocations
// per event; queued main-loop work (actions) runs between events, timed but not counted.
template <typename MakeEvent>
void run(benchmark::State& state, Engine& engine, MakeEvent event) {
  // The warm-up length is even, so sequences that alternate stay in step: event 63 is a button
  // release or an upward delta of 1, and the measured loop starts again at 0 with the opposite.
  for (int i = 0; i < 64; ++i) {
    engine.deliver(event(i));
    engine.platform.scheduler.runAll();
    // Also runs what is due on the simulated timeline; the measured loop runs just the scheduler's
    // slots.
    engine.platform.runDue();
  }
  long allocations = 0;
  long i = 0;
  for (auto _ : state) {
    // Made before the counter is read, so building the event is timed but its allocations are not
    // counted.
    const InputEvent e = event(i++);
    const long before = gAllocations.load(std::memory_order_relaxed);
    benchmark::DoNotOptimize(engine.deliver(e));
    allocations += gAllocations.load(std::memory_order_relaxed) - before;
    // Frees the slots this event's tasks took. Without it they would pile up until the scheduler's
    // 256 slots were full and further tasks were dropped.
    engine.platform.scheduler.runAll();
  }
  state.counters["allocations/event"] = benchmark::Counter(double(allocations) / double(state.iterations()));
}

void BM_PointerMove(benchmark::State& state) {
  Engine engine(int(state.range(0)));
  // The pointer's x cycles from 400 to 407, so consecutive moves differ in position.
  run(state, engine, [](long i) { return mouse(EventType::mouseMoved, QPointF(400 + (i & 7), 300)); });
}

// Alternating directions, so each notch starts a fresh burst.
void BM_WheelNotchSmoothed(benchmark::State& state) {
  Engine engine(int(state.range(0)));
  run(state, engine, [](long i) {
    InputEvent event = mouse(EventType::scrollWheel, QPointF(400, 300));
    // Even events scroll by -1 and odd ones by 1.
    event.setIntegerField(EventField::scrollWheelEventDeltaAxis1, (i & 1) ? 1 : -1);
    return event;
  });
}

// Button 3 is mapped to "back" by default: presses and releases alternate.
void BM_MappedButtonPress(benchmark::State& state) {
  Engine engine(int(state.range(0)));
  run(state, engine, [](long i) {
    // Even numbers press and odd ones release, so each press is followed by its release before the
    // next.
    return mouse((i & 1) ? EventType::otherMouseUp : EventType::otherMouseDown, QPointF(400, 300), 3);
  });
}

void BM_KeyPress(benchmark::State& state) {
  Engine engine(int(state.range(0)));
  // Sends the same key-down each time, with no key-up between.
  run(state, engine, [](long) {
    InputEvent event(EventType::keyDown, QPointF(400, 300));
    event.setIntegerField(EventField::keyboardEventKeycode, 0);
    return event;
  });
}

// The arguments cover an empty exception list, one that holds just the frontmost application's
// entry, and one of 50 with that entry first.
BENCHMARK(BM_PointerMove)->ArgName("exceptions")->Arg(0)->Arg(1)->Arg(50);
BENCHMARK(BM_WheelNotchSmoothed)->ArgName("exceptions")->Arg(0)->Arg(1)->Arg(50);
BENCHMARK(BM_MappedButtonPress)->ArgName("exceptions")->Arg(0)->Arg(1)->Arg(50);
BENCHMARK(BM_KeyPress)->ArgName("exceptions")->Arg(0)->Arg(1)->Arg(50);

}  // namespace

BENCHMARK_MAIN();
