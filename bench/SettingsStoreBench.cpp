#include "model/SettingsStore.h"
#include "platform/sim/SimPlatform.h"

#include <benchmark/benchmark.h>

using namespace corvane;

namespace {

struct Fixture {
  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore store{defaults, platform};
};

void BM_ReadScalarSetting(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.store.scrollSpeed());
    benchmark::DoNotOptimize(f.store.isEnabled());
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_ReadScalarSetting);

void BM_AssignDoubleWithWriteThrough(benchmark::State& state) {
  Fixture f;
  double value = 0;
  for (auto _ : state) f.store.scrollSpeed.set(value += 0.5);
}
BENCHMARK(BM_AssignDoubleWithWriteThrough);

void BM_AssignDoubleToFileBackedDefaults(benchmark::State& state) {
  // The disk write is coalesced: an assignment stores in memory and schedules one save.
  SimPlatform platform;
  UserDefaults defaults(QStringLiteral("/nonexistent/bench-defaults.json"), &platform.mainScheduler());
  SettingsStore store(defaults, platform);
  double value = 0;
  for (auto _ : state) store.scrollSpeed.set(value += 0.5);
}
BENCHMARK(BM_AssignDoubleToFileBackedDefaults);

}  // namespace

BENCHMARK_MAIN();
