// What a settings change costs the main thread with the settings file on disk, with 10 / 1,000 /
// 10,000 per-app exceptions stored: a slider step (one scalar) and an edit of one exception (the
// rows it changes are encoded again), each up to its hand-off to the writer thread, which is waited for
// outside the timing. Then the writer thread's own time per write, and loading the file and the
// store at start. Goals: a change under 1 ms of main-thread time at every size (the scalar one in
// microseconds), loading under 50 ms at 10,000.

#include "model/SettingsStore.h"
#include "model/UserDefaults.h"
#include "platform/sim/SimPlatform.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace corvane;

namespace {

std::vector<AppException> exceptions(int count) {
  std::vector<AppException> list;
  list.reserve(count);
  for (int i = 0; i < count; ++i) {
    AppException e;
    e.id = QUuid::createUuid();
    e.bundleIdentifier = QStringLiteral("org.example.app%1").arg(i);
    e.appName = QStringLiteral("Example Application %1").arg(i);
    if (i % 2 == 0) e.scrollSpeed = 1.5;
    if (i % 3 == 0) e.disableAcceleration = true;
    if (i % 5 == 0)
      e.buttonMappings = std::map<QString, ButtonAction>{
          {QStringLiteral("3-click-0"), ButtonAction::systemAction(SystemAction::swipeBack)}};
    list.push_back(e);
  }
  return list;
}

// A settings file holding `count` exceptions, as the application keeps it.
struct SettingsOnDisk {
  explicit SettingsOnDisk(int count) : path(dir.filePath("defaults.json")) {
    SimPlatform platform;
    UserDefaults defaults(path, nullptr);
    SettingsStore store(defaults, platform.mainScheduler(), platform.clock());
    store.exceptions.set(exceptions(count));
  }
  QTemporaryDir dir;
  QString path;
};

// The time between two changes: past the coalescing and the write interval, so every change is
// handed off on its own.
constexpr double kBetweenChanges = UserDefaults::kMinWriteInterval + 0.01;

void BM_SliderStepMainThread(benchmark::State& state) {
  SettingsOnDisk disk(int(state.range(0)));
  SimPlatform platform;
  UserDefaults defaults(disk.path, &platform.mainScheduler());
  SettingsStore store(defaults, platform.mainScheduler(), platform.clock());
  double value = 1;
  for (auto _ : state) {
    store.scrollSpeed.set(value += 0.01);
    platform.advance(kBetweenChanges);
    state.PauseTiming();
    defaults.waitUntilWritten();
    state.ResumeTiming();
  }
}

void BM_ExceptionEditMainThread(benchmark::State& state) {
  SettingsOnDisk disk(int(state.range(0)));
  SimPlatform platform;
  UserDefaults defaults(disk.path, &platform.mainScheduler());
  SettingsStore store(defaults, platform.mainScheduler(), platform.clock());
  std::vector<AppException> list = store.exceptions();
  // The first edit after start encodes every row once; later ones only the rows they change.
  store.exceptions.set(list);
  double speed = 1;
  for (auto _ : state) {
    list.back().scrollSpeed = speed += 0.01;
    store.exceptions.set(list);
    platform.advance(kBetweenChanges);
    state.PauseTiming();
    defaults.waitUntilWritten();
    state.ResumeTiming();
  }
}

// The writer thread's part of a slider step: its time from the hand-off until the file is
// committed (the file's entries encoded once already, so only the changed one is made again).
void BM_WriterThreadPerWrite(benchmark::State& state) {
  SettingsOnDisk disk(int(state.range(0)));
  SimPlatform platform;
  UserDefaults defaults(disk.path, &platform.mainScheduler());
  SettingsStore store(defaults, platform.mainScheduler(), platform.clock());
  double value = 1;
  for (auto _ : state) {
    state.PauseTiming();
    store.scrollSpeed.set(value += 0.01);
    state.ResumeTiming();
    defaults.flush();
  }
}

// Start: the file read and decoded, the store made and the exceptions list decoded, as the engine
// reads it at once.
void BM_LoadSettings(benchmark::State& state) {
  SettingsOnDisk disk(int(state.range(0)));
  SimPlatform platform;
  for (auto _ : state) {
    UserDefaults defaults(disk.path, &platform.mainScheduler());
    SettingsStore store(defaults, platform.mainScheduler(), platform.clock());
    benchmark::DoNotOptimize(store.exceptions.shared()->size());
  }
}

}  // namespace

// Each change waits for its write (with its fsync), so the counts are fixed rather than grown
// until the main thread's share fills the minimum time.
BENCHMARK(BM_SliderStepMainThread)->ArgName("exceptions")->Arg(10)->Arg(1000)->Arg(10000)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExceptionEditMainThread)->ArgName("exceptions")->Arg(10)->Arg(1000)->Arg(10000)->Iterations(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriterThreadPerWrite)->ArgName("exceptions")->Arg(10)->Arg(1000)->Arg(10000)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSettings)->ArgName("exceptions")->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
