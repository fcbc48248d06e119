// GestureManager::handleEvent runs inside the tap callback for every move of the
// trigger button while a stroke is drawn. Measured on a long right-button stroke:
// a drag that appends a point (most moves), and the same with the live guess on
// (recomputed every fourth point) and the rule lists stored, on the main thread, and the
// plain drag on another thread. The "allocs"
// counter is heap allocations per call.

#include "engine/ActionExecutor.h"
#include "engine/EngineServices.h"
#include "engine/GestureManager.h"
#include "engine/GestureRecognizer.h"
#include "model/ButtonAction.h"
#include "model/GestureRule.h"
#include "model/SettingsStore.h"
#include "platform/InputEvent.h"
#include "platform/sim/SimPlatform.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <thread>

#include "AllocationCounter.h"

using namespace corvane;

namespace {

class NullTrail : public GestureTrailService {
 public:
  bool isVisible() const override { return visible; }
  void show(QPointF) override { visible = true; }
  void hide(std::function<void()> completion) override {
    visible = false;
    if (completion) completion();
  }
  bool visible = false;
};

struct Scene {
  Scene() {
    services.gestureTrail = &trail;
    settings.gestureRules.set(GestureRule::defaultRules());
    settings.customGestures.set({});
  }
  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore settings{defaults, platform.mainScheduler(), platform.clock()};
  GestureRecognizer recognizer;
  NullTrail trail;
  EngineServices services;
  ActionExecutor executor{platform, services};
  GestureManager manager{settings, recognizer, executor, platform, services};
};

InputEvent rightEvent(EventType type, QPointF at) {
  InputEvent event(type, at);
  event.setIntegerField(EventField::mouseEventButtonNumber, 1);
  return event;
}

// Starts a stroke and feeds drags 4 points apart, restarting the stroke before
// the reserved room runs out; with the live guess on, every fourth drag recomputes it.
void run(benchmark::State& state, bool liveGuess, size_t strokeLength) {
  Scene scene;
  scene.settings.gestureShowHUD.set(liveGuess);
  double x = 100;
  auto begin = [&] {
    scene.manager.reset();
    x = 100;
    const InputEvent down = rightEvent(EventType::rightMouseDown, {x, 300});
    scene.manager.handleEvent(down.type(), down);
  };
  begin();
  InputEvent drag = rightEvent(EventType::rightMouseDragged, {x, 300});
  long allocations = 0;
  // Every drag, 4 points on, adds a point: counted here, as off the main thread the manager's
  // mirror of the stroke waits for that thread.
  size_t drags = 0;
  for (auto _ : state) {
    if (++drags >= strokeLength) {
      state.PauseTiming();
      begin();
      drags = 0;
      state.ResumeTiming();
    }
    x += 4;
    drag.setLocation({x, 300 + std::sin(x / 40) * 30});
    const long before = gAllocations.load(std::memory_order_relaxed);
    benchmark::DoNotOptimize(scene.manager.handleEvent(drag.type(), drag));
    allocations += gAllocations.load(std::memory_order_relaxed) - before;
  }
  state.counters["allocs"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
}

void BM_GestureDrawingMove(benchmark::State& state) {
  run(state, false, GestureManager::kReservedPoints - 8);
}
void BM_GestureDrawingMoveWithLiveGuess(benchmark::State& state) {
  run(state, true, size_t(state.range(0)));
}
// The same drags decided on another thread, as the Linux input thread decides them: the trail's
// mirror waits for the main thread (not run here), so a drag only appends and flags the hand-off.
void BM_GestureDrawingMoveOnInputThread(benchmark::State& state) {
  std::thread input([&] { run(state, false, GestureManager::kReservedPoints - 8); });
  input.join();
}
BENCHMARK(BM_GestureDrawingMove);
BENCHMARK(BM_GestureDrawingMoveOnInputThread)->UseRealTime();
// Strokes of 128 and 1,024 points: the recogniser resamples the whole stroke.
BENCHMARK(BM_GestureDrawingMoveWithLiveGuess)->Arg(128)->Arg(1024);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
