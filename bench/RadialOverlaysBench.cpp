// The pointer overlays' per-move work: RadialMenuManager::updateCursorPosition and
// WindowRadialDialManager::updateCursorPosition run for every pointer move while their
// overlay is open, and the gesture trail's stroke grows by one point per move. The
// "allocs" counter is heap allocations per call (per stroke for the trail).

#include "engine/ActionExecutor.h"
#include "engine/EngineServices.h"
#include "model/SettingsStore.h"
#include "platform/sim/SimPlatform.h"
#include "snapping/GestureStrokePath.h"
#include "snapping/RadialMenuManager.h"
#include "snapping/SnapPreviewPanel.h"
#include "snapping/WindowRadialDialManager.h"
#include "snapping/WindowSnapManager.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <thread>

#include "AllocationCounter.h"

using namespace corvane;

namespace {

struct Scene {
  Scene() {
    settings.radialMenuItems.set(RadialMenuItem::defaults());
    settings.windowSnapAnimate.set(false);
  }
  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore settings{defaults, platform.mainScheduler(), platform.clock()};
  WindowSnapManager snapManager{platform, settings};
  SnapPreviewPanel preview{platform};
  EngineServices services;
  ActionExecutor executor{platform, services};
  RadialMenuManager menu{settings, snapManager, executor, platform.mainScheduler()};
  WindowRadialDialManager dial{settings, snapManager, preview, platform.mainScheduler()};
};

// Points on a circle of radius 80 around (500, 400), one degree apart.
std::vector<QPointF> circle(double fromDeg, double toDeg) {
  std::vector<QPointF> points;
  for (double d = fromDeg; d < toDeg; d += 1) {
    const double a = d * std::numbers::pi / 180;
    points.emplace_back(500 + 80 * std::cos(a), 400 + 80 * std::sin(a));
  }
  return points;
}

void report(benchmark::State& state, long before) {
  state.counters["allocs"] =
      benchmark::Counter(double(gAllocations.load() - before), benchmark::Counter::kAvgIterations);
}

// Round and round: the highlight changes eight times a turn.
void BM_RadialMenuPointerMove(benchmark::State& state) {
  Scene scene;
  scene.menu.show({500, 400});
  const std::vector<QPointF> points = circle(0, 360);
  size_t i = 0;
  const long before = gAllocations.load();
  for (auto _ : state) {
    scene.menu.updateCursorPosition(points[i]);
    i = i + 1 == points.size() ? 0 : i + 1;
  }
  report(state, before);
}

// The same moves decided on the input thread while the main thread has not run: each one is
// handed over in place of the last, and only the first queues a task.
void BM_RadialMenuPointerMoveFromInputThread(benchmark::State& state) {
  Scene scene;
  scene.menu.show({500, 400});
  const std::vector<QPointF> points = circle(0, 360);
  const long before = gAllocations.load();
  std::thread input([&] {
    size_t i = 0;
    for (auto _ : state) {
      scene.menu.updateCursorPosition(points[i]);
      i = i + 1 == points.size() ? 0 : i + 1;
    }
  });
  input.join();
  report(state, before);
  scene.platform.advance(1);
}

// Inside the right sector (−20° to 20°): the common case, no preview work.
void BM_WindowDialPointerMoveInOneSector(benchmark::State& state) {
  Scene scene;
  scene.dial.show({500, 400});
  const std::vector<QPointF> points = circle(-20, 20);
  scene.dial.updateCursorPosition(points[0]);
  scene.platform.advance(1);
  size_t i = 0;
  const long before = gAllocations.load();
  for (auto _ : state) {
    scene.dial.updateCursorPosition(points[i]);
    i = i + 1 == points.size() ? 0 : i + 1;
  }
  report(state, before);
}

// A 2,000-point stroke, grown as the gesture manager grows its point list.
void BM_GestureTrailStroke2000(benchmark::State& state) {
  std::vector<QPointF> all;
  for (int i = 0; i < 2000; ++i) all.emplace_back(100 + i * 0.7, 300 + 120 * std::sin(i * 0.05));
  std::vector<QPointF> points;
  points.reserve(all.size());
  GestureStrokePath stroke;
  const long before = gAllocations.load();
  for (auto _ : state) {
    points.clear();
    stroke.clear();
    for (const QPointF& p : all) {
      points.push_back(p);
      stroke.sync(points);
    }
    benchmark::DoNotOptimize(stroke.bounds());
  }
  report(state, before);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(all.size()));
}

}  // namespace

BENCHMARK(BM_RadialMenuPointerMove);
BENCHMARK(BM_RadialMenuPointerMoveFromInputThread);
BENCHMARK(BM_WindowDialPointerMoveInOneSector);
BENCHMARK(BM_GestureTrailStroke2000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES")) qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
