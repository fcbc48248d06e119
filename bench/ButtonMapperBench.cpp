/*
 * Measures the time and heap allocations of one complete button press sent straight to
 * ButtonMapper, without an event tap. Settings and the simulated desktop are prepared first, then
 * one unmeasured press warms the store. The timed loop repeats the same four prebuilt events and
 * afterwards runs by hand the tasks they queued in the platform's slot scheduler. Allocations come
 * from the global counter, read just before and just after the press.
 */
#include "engine/ActionExecutor.h"
#include "engine/ButtonMapper.h"
#include "engine/EngineServices.h"
#include "model/SettingsStore.h"
#include "platform/sim/SimPlatform.h"

#include "AllocationCounter.h"
#include "BenchPlatform.h"

#include <benchmark/benchmark.h>

#include <array>

using namespace corvane;
using corvane::bench::BenchPlatform;

namespace {

InputEvent mouseEvent(EventType type, QPointF at) {
  InputEvent event(type, at);
  event.setIntegerField(EventField::mouseEventButtonNumber, 3);
  return event;
}

// Press button 3, move 5 px (below the drag distance), then 30 px (fires its
// drag mapping), release; with `perApp`, the frontmost application's exception
// holds a table of button mappings that is consulted first.
void BM_MappedButtonDownDragUp(benchmark::State& state) {
  const bool perApp = state.range(0) != 0;
  BenchPlatform platform;
  RunningApplication app;
  app.pid = 42;
  app.bundleIdentifier = QStringLiteral("org.example.App");
  platform.desktop().addApplication(app);
  // Must equal the pid added above, because the exception below is tied to this application's
  // bundle identifier.
  platform.desktop().setFrontmostPid(42);
  UserDefaults defaults;
  SettingsStore settings{defaults, platform};
  auto shortcut = [](uint16_t keyCode) {
    return ButtonAction::keyboardShortcut(KeyShortcut{keyCode, 0, QStringLiteral("k")});
  };
  settings.buttonMappings.set({
      ButtonMapping{QUuid::createUuid(), {3, ButtonTrigger::click, {}}, shortcut(1), true, false},
      ButtonMapping{QUuid::createUuid(), {3, ButtonTrigger::dragLeft, {}}, shortcut(2), true, false},
      ButtonMapping{QUuid::createUuid(), {3, ButtonTrigger::drag, {}}, shortcut(3), true, false},
  });
  if (perApp) {
    AppException exception;
    exception.id = QUuid::createUuid();
    exception.bundleIdentifier = app.bundleIdentifier;
    // The test drag goes from x 100 to 130, to the right. This table has a dragRight entry for
    // button 3, while the general list has just dragLeft and drag.
    exception.buttonMappings = std::map<QString, ButtonAction>{{QStringLiteral("3-dragRight-0"), shortcut(4)},
                                                               {QStringLiteral("3-hold-0"), shortcut(5)},
                                                               {QStringLiteral("4-click-0"), shortcut(6)}};
    settings.exceptions.set({exception});
  }
  EngineServices services;  // no overlays open
  ActionExecutor executor{platform, services};
  ButtonMapper mapper{settings, platform, executor, services};

  // Built once outside the loop, so constructing events adds neither time nor allocations to the
  // result.
  const InputEvent down = mouseEvent(EventType::otherMouseDown, QPointF(100, 100));
  const InputEvent near = mouseEvent(EventType::otherMouseDragged, QPointF(105, 100));
  const InputEvent far = mouseEvent(EventType::otherMouseDragged, QPointF(130, 100));
  const InputEvent up = mouseEvent(EventType::otherMouseUp, QPointF(130, 100));
  auto press = [&] {
    benchmark::DoNotOptimize(mapper.handleButtonDown(3, {}, down));
    benchmark::DoNotOptimize(mapper.handleDragEvent(near));
    benchmark::DoNotOptimize(mapper.handleDragEvent(far));
    benchmark::DoNotOptimize(mapper.handleButtonUp(3, {}, up));
  };
  press();  // the store decodes and indexes its lists on first use
  // Empties the slots the warm-up press filled. The scheduler has 256 and drops tasks when none is
  // free.
  platform.scheduler.runAll();
  long allocations = 0;
  for (auto _ : state) {
    // The counter runs for the whole program, so the difference across the press is what belongs
    // to it.
    const long before = gAllocations.load(std::memory_order_relaxed);
    press();
    allocations += gAllocations.load(std::memory_order_relaxed) - before;
    // Performing the fired action (timed, not counted) is the executor's own work.
    platform.scheduler.runAll();
  }
  state.counters["allocations/press"] = benchmark::Counter(double(allocations) / double(state.iterations()));
}
BENCHMARK(BM_MappedButtonDownDragUp)->ArgName("perApp")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
