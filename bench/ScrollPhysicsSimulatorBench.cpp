#include "model/SettingsStore.h"
#include "platform/sim/SimPlatform.h"
#include "ui/panes/scroll/ScrollPhysicsSimulator.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

using namespace corvane;

namespace {

struct Fixture {
  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore settings{defaults, platform};
  ScrollPhysicsSimulator simulator{settings, platform.mainScheduler(), platform.clock()};

  // A burst as long as allowed over a long way, so every tick plays a share of it.
  void startLongBurst() {
    ScrollWheelInput notch;
    notch.deltaY = -1000;
    platform.simClock().advance(1);
    simulator.processWheelEvent(notch, PlaygroundContentMode::ruler);
  }
};

// One 8 ms tick of a running burst: its share of the remainder, the rubber band, the velocity
// average and the sample history.
void BM_BurstTick(benchmark::State& state) {
  Fixture f;
  f.settings.scrollDuration.set(1e9);
  f.startLongBurst();
  f.simulator.tick();  // the first tick arms the peak reset
  const long before = gAllocations.load();
  long outside = 0;  // the re-planned bursts' own allocations, not a tick's
  long ticks = 0;
  for (auto _ : state) {
    f.simulator.tick();
    if (++ticks % 50000 == 0) {
      state.PauseTiming();
      const long start = gAllocations.load();
      f.startLongBurst();
      f.simulator.tick();
      outside += gAllocations.load() - start;
      state.ResumeTiming();
    }
  }
  state.counters["allocations/tick"] =
      benchmark::Counter(double(gAllocations.load() - before - outside) / double(state.iterations()));
}
BENCHMARK(BM_BurstTick);

}  // namespace

BENCHMARK_MAIN();
