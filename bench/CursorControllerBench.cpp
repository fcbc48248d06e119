/*
 * Times CursorController handling a pointer move, first with general speed and acceleration
 * settings, then with per-application exceptions in the store. The second benchmark also reports
 * heap allocations per move, counted after a first move has warmed the store.
 */
#include "engine/CursorController.h"
#include "model/SettingsStore.h"
#include "platform/sim/SimPlatform.h"

#include "AllocationCounter.h"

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
    // Sets both deltas again before each call, so every move starts as the same (3, 4) step,
    // whatever the previous call left in the event.
    event.setDoubleField(EventField::mouseEventDeltaX, 3);
    event.setDoubleField(EventField::mouseEventDeltaY, 4);
    benchmark::DoNotOptimize(controller.handleMouseMoved(event));
  }
}
BENCHMARK(BM_PointerMove);

// A pointer move with the frontmost application's exception looked up among
// state.range(0) exceptions (the frontmost one's last, when there are any).
void BM_PointerMovePerApp(benchmark::State& state) {
  SimPlatform platform;
  RunningApplication app;
  app.pid = 42;
  // Matches the last identifier the loop below creates, the one for i = 49.
  app.bundleIdentifier = QStringLiteral("org.example.App49");
  app.localizedName = QStringLiteral("App");
  platform.desktop().addApplication(app);
  platform.desktop().setFrontmostPid(42);
  UserDefaults defaults;
  SettingsStore settings{defaults, platform};
  settings.cursorControlEnabled.set(true);
  std::vector<AppException> exceptions;
  // Counts up to 49 whatever the length: an argument of 1 gives just App49, 50 gives App0 to
  // App49, and 0 skips the loop and leaves the list empty.
  for (int i = 50 - int(state.range(0)); i < 50; ++i) {
    AppException exception;
    exception.id = QUuid::createUuid();
    exception.bundleIdentifier = QStringLiteral("org.example.App%1").arg(i);
    exception.cursorSpeed = 1.3;
    exception.cursorAcceleration = 1.4;
    exceptions.push_back(exception);
  }
  settings.exceptions.set(exceptions);
  CursorController controller{settings, platform};
  InputEvent event(EventType::mouseMoved, QPointF(10, 20));
  controller.handleMouseMoved(event);  // the store indexes the list on first use
  // Read after the warm-up move, so indexing the list is not charged to the average.
  const long before = gAllocations.load();
  for (auto _ : state) {
    event.setDoubleField(EventField::mouseEventDeltaX, 3);
    event.setDoubleField(EventField::mouseEventDeltaY, 4);
    benchmark::DoNotOptimize(controller.handleMouseMoved(event));
  }
  state.counters["allocations/move"] =
      benchmark::Counter(double(gAllocations.load() - before) / double(state.iterations()));
}
BENCHMARK(BM_PointerMovePerApp)->Arg(0)->Arg(1)->Arg(50);

}  // namespace

BENCHMARK_MAIN();
