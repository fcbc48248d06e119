/*
 * Measures in-memory costs of the settings store: reading two scalars, assigning a double, and
 * finding a per-app exception by bundle identifier. The cases other than the file-backed one build
 * a Fixture, so each run starts with its own platform, defaults and store. Setup, including
 * filling the exceptions list, finishes before the timed loop begins.
 */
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
  // Each pass reads two settings, so 1,000 iterations count as 2,000 items and the rate is per
  // read.
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_ReadScalarSetting);

void BM_AssignDoubleWithWriteThrough(benchmark::State& state) {
  Fixture f;
  double value = 0;
  // The value climbs 0.5, 1.0, 1.5 and so on, so an assignment differs from the one before it.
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

void BM_FindException(benchmark::State& state) {
  Fixture f;
  std::vector<AppException> list;
  for (int i = 0; i < state.range(0); ++i) {
    AppException e;
    e.id = QUuid::createUuid();
    e.bundleIdentifier = QStringLiteral("org.example.app%1").arg(i);
    e.appName = QStringLiteral("App %1").arg(i);
    e.scrollSpeed = 1.5;
    list.push_back(e);
  }
  f.store.exceptions.set(list);
  // The engine asks about the application under the pointer: the last one in the list, or none.
  const QString key = state.range(0) ? list.back().bundleIdentifier : QStringLiteral("org.example.none");
  for (auto _ : state) benchmark::DoNotOptimize(f.store.findException(key));
}
// Size 0 looks up a key in an empty list; size 200 looks up org.example.app199, the last row.
BENCHMARK(BM_FindException)->Arg(0)->Arg(1)->Arg(200);

void BM_FindExceptionAlternatingApps(benchmark::State& state) {
  Fixture f;
  std::vector<AppException> list;
  for (int i = 0; i < 200; ++i) {
    AppException e;
    e.id = QUuid::createUuid();
    e.bundleIdentifier = QStringLiteral("org.example.app%1").arg(i);
    e.appName = QStringLiteral("App %1").arg(i);
    list.push_back(e);
  }
  f.store.exceptions.set(list);
  const QString keys[] = {QStringLiteral("org.example.app7"), QStringLiteral("ORG.EXAMPLE.APP199")};
  int i = 0;
  // The index runs 1, 0, 1, 0, so two lookups in a row never use the same key. The first key
  // differs in letter case from the stored org.example.app199.
  for (auto _ : state) benchmark::DoNotOptimize(f.store.findException(keys[++i & 1]));
}
BENCHMARK(BM_FindExceptionAlternatingApps);

}  // namespace

BENCHMARK_MAIN();
