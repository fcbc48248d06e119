// SemanticScrubManager::handleScrollEvent runs for every wheel event while
// scrubbing is on. Measured with 50 on-screen windows: over an ordinary window
// near the back of the list (no region, the event goes on), and over a tab strip
// inside the tab throttle (the notch only accumulates). The "allocs" counter is
// heap allocations per call.

#include "engine/SemanticScrubManager.h"
#include "model/ButtonAction.h"
#include "model/SettingsStore.h"
#include "platform/InputEvent.h"
#include "platform/sim/SimPlatform.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "AllocationCounter.h"

using namespace corvane;

namespace {

RunningApplication app(int32_t pid, const char* id) {
  RunningApplication a;
  a.pid = pid;
  a.bundleIdentifier = id;
  return a;
}

struct Scene {
  Scene() {
    platform.simDisplays().setDisplays({SimDisplays::make(1, QRectF(0, 0, 1920, 1080), 25, 70)});
    SimDesktop& d = platform.desktop();
    d.addApplication(app(20, "com.apple.Safari"));
    d.addApplication(app(30, "org.example.Editor"));
    // 49 small windows in front, then the big ones the pointer is over.
    for (int i = 0; i < 48; ++i) d.addWindow(30, QRectF(10 * i, 900, 8, 8), QString("w%1").arg(i));
    d.addWindow(20, QRectF(0, 100, 900, 700), "Start Page");
    d.addWindow(30, QRectF(1000, 100, 900, 700), "notes");
  }
  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore settings{defaults, platform.mainScheduler(), platform.clock()};
  SemanticScrubManager scrubber{platform, settings, [](const ButtonAction&) {}};
};

InputEvent wheel(QPointF at) {
  InputEvent e(EventType::scrollWheel, at);
  e.setIntegerField(EventField::scrollWheelEventDeltaAxis1, 1);
  return e;
}

void run(benchmark::State& state, QPointF at) {
  Scene scene;
  const InputEvent event = wheel(at);
  scene.scrubber.handleScrollEvent(event);  // warm the reused buffers
  long before = gAllocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(scene.scrubber.handleScrollEvent(event));
  state.counters["allocs"] =
      benchmark::Counter(double(gAllocations.load() - before), benchmark::Counter::kAvgIterations);
}

void BM_ScrubOrdinaryWindow(benchmark::State& state) {
  run(state, QPointF(1400, 400));
}
void BM_ScrubTabStripThrottled(benchmark::State& state) {
  run(state, QPointF(400, 120));
}
BENCHMARK(BM_ScrubOrdinaryWindow);
BENCHMARK(BM_ScrubTabStripThrottled);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
