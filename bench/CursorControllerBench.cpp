#include "engine/CursorController.h"
#include "model/SettingsStore.h"
#include "platform/sim/SimPlatform.h"

#include <benchmark/benchmark.h>

using namespace corvane;

namespace {

void BM_PointerMove(benchmark::State& state) {
  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore settings{defaults, platform};
  settings.cursorControlEnabled.set(true);
  settings.cursorSpeed.set(1.3);
  settings.cursorAcceleration.set(1.4);
  CursorController controller{settings, platform};
  InputEvent event(EventType::mouseMoved, QPointF(10, 20));
  for (auto _ : state) {
    event.setDoubleField(EventField::mouseEventDeltaX, 3);
    event.setDoubleField(EventField::mouseEventDeltaY, 4);
    benchmark::DoNotOptimize(controller.handleMouseMoved(event));
  }
}
BENCHMARK(BM_PointerMove);

}  // namespace

BENCHMARK_MAIN();
