// DropShelfManager::handleMouseDragged with a 1,000 Hz drag stream and the 0.4 s
// sample window full (401 samples), counting heap allocations per event.
#include "model/SettingsStore.h"
#include "platform/sim/SimPlatform.h"
#include "shelf/DropShelfManager.h"
#include "shelf/DropShelfStore.h"
#include "shelf/ShelfPanelService.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <atomic>
#include <cstdlib>
#include <new>

#include "AllocationCounter.h"

namespace {

using namespace corvane;

class NullPanel : public ShelfPanelService {
 public:
  void show(std::optional<QPointF>) override {}
  void hide() override {}
};

void BM_HandleMouseDraggedFullWindow(benchmark::State& state) {
  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore settings(defaults, platform.mainScheduler(), platform.clock());
  NullPanel panel;
  DropShelfStore store(platform.clock(), platform.mainScheduler(), &panel);
  DropShelfManager manager(settings, store, panel, platform.clock(), platform.mainScheduler());
  // A wobbly drag whose steps stay under the 15 pt threshold: every event scans the
  // whole window and none summons.
  InputEvent event(EventType::leftMouseDragged, QPointF(500, 500));
  double x = 500;
  auto step = [&](int i) {
    platform.simClock().advance(0.001);
    x += (i % 8 < 4) ? 3.0 : -3.0;
    event.setLocation(QPointF(x, 500));
    manager.handleMouseDragged(event);
  };
  for (int i = 0; i < 1000; ++i) step(i);
  int i = 0;
  const long before = gAllocations.load();
  for (auto _ : state) step(i++);
  state.counters["allocs/event"] =
      benchmark::Counter(double(gAllocations.load() - before) / double(state.iterations()));
  state.counters["events/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HandleMouseDraggedFullWindow);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
