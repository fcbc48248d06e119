// WindowEdgeSnapDetector::handleMouseDragged runs for every left-button drag event.
// Measured while the zone stays the same (the common case) and outside every zone,
// with 1 and 3 displays. The "allocs" counter is heap allocations per call.

#include "model/SettingsStore.h"
#include "platform/sim/SimPlatform.h"
#include "snapping/SnapPreviewPanel.h"
#include "snapping/WindowEdgeSnapDetector.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "AllocationCounter.h"

using namespace corvane;

namespace {

struct Scene {
  explicit Scene(int displayCount) {
    QList<DisplayInfo> displays;
    for (int i = 0; i < displayCount; ++i)
      displays.append(SimDisplays::make(uint32_t(i + 1), QRectF(1920.0 * i, 0, 1920, 1080)));
    platform.simDisplays().setDisplays(displays);
  }
  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore settings{defaults, platform.mainScheduler(), platform.clock()};
  SnapPreviewPanel preview{platform};
  WindowEdgeSnapDetector detector{platform.displays(), settings, preview, platform.mainScheduler()};
};

// x of the pointer: on the last display, so every display before it is tested first.
void run(benchmark::State& state, double y, bool inZone) {
  const int displays = int(state.range(0));
  Scene scene(displays);
  const double x = 1920.0 * (displays - 1) + 5;
  const double pointerX = inZone ? x : x + 900;
  scene.detector.handleMouseDragged({pointerX, y});  // enter the zone once
  scene.platform.advance(1);
  const long before = gAllocations.load();
  double dy = 0;
  for (auto _ : state) {
    scene.detector.handleMouseDragged({pointerX, y + dy});
    dy = dy > 100 ? 0 : dy + 1;
  }
  state.counters["allocs"] =
      benchmark::Counter(double(gAllocations.load() - before), benchmark::Counter::kAvgIterations);
}

void BM_DragInsideOneZone(benchmark::State& state) {
  run(state, 400, true);
}
void BM_DragOutsideEveryZone(benchmark::State& state) {
  run(state, 400, false);
}

}  // namespace

BENCHMARK(BM_DragInsideOneZone)->Arg(1)->Arg(3);
BENCHMARK(BM_DragOutsideEveryZone)->Arg(1)->Arg(3);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES")) qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
