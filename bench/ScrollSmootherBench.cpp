/*
 * Measures two costs of smooth scrolling on a simulated platform: taking in one wheel notch, and
 * playing one frame of a running burst. Each benchmark builds its own fixture and feeds the notch
 * to the smoother directly; no display link runs, so frames are stepped by hand. The frame
 * benchmark also reports heap allocations per frame.
 */
#include "engine/ScrollSmoother.h"
#include "model/SettingsStore.h"
#include "platform/sim/SimPlatform.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

using namespace corvane;

namespace {

// Posts nowhere, so only the smoother's own work is measured.
class CountingPoster : public EventPoster {
 public:
  void post(const InputEvent& event, EventTapLocation) override {
    benchmark::DoNotOptimize(event);
    ++count;
  }
  void postToProcess(int32_t, const InputEvent&) override {}
  std::optional<QPointF> pointerLocation() const override { return QPointF(400, 300); }
  long count = 0;
};

class BenchPlatform : public SimPlatform {
 public:
  BenchPlatform() { simDisplays().setDisplays({SimDisplays::make(1, QRectF(0, 0, 1600, 1000))}); }
  EventPoster& eventPoster() override { return poster; }
  CountingPoster poster;
};

struct Fixture {
  BenchPlatform platform;
  UserDefaults defaults;
  SettingsStore settings{defaults, platform};
  ScrollSmoother smoother{settings, platform};

  static InputEvent notch() {
    InputEvent event(EventType::scrollWheel, QPointF(400, 300));
    event.setIntegerField(EventField::scrollWheelEventDeltaAxis1, 1);
    return event;
  }
};

void BM_Notch(benchmark::State& state) {
  Fixture f;
  const InputEvent event = Fixture::notch();
  const std::optional<QString> app = QStringLiteral("org.gnome.Nautilus");
  for (auto _ : state) {
    // Simulated time moves only here, so successive notches are 0.1 apart instead of simultaneous.
    f.platform.simClock().advance(0.1);
    benchmark::DoNotOptimize(f.smoother.handleScrollEvent(event, app));
    // Ends the burst, so the next notch does not join a running animation.
    f.smoother.cancelScrollAnimation();
  }
}
BENCHMARK(BM_Notch);

void BM_Frame(benchmark::State& state) {
  Fixture f;
  f.settings.scrollDuration.set(1e9);  // one burst as long as allowed
  f.smoother.handleScrollEvent(Fixture::notch(), std::nullopt);
  const long before = gAllocations.load();
  long frames = 0;
  for (auto _ : state) {
    f.smoother.displayLinkFired();
    // A fresh notch keeps long runs supplied with distance to play; its allocations count too,
    // spread over 50,000 frames.
    if (++frames % 50000 == 0) f.smoother.handleScrollEvent(Fixture::notch(), std::nullopt);
  }
  state.counters["allocations/frame"] =
      benchmark::Counter(double(gAllocations.load() - before) / double(state.iterations()));
}
BENCHMARK(BM_Frame);

}  // namespace

BENCHMARK_MAIN();
