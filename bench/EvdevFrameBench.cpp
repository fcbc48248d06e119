// The evdev backend's work for one frame of a mouse with the real engine on
// the simulated desktop and the default settings: read the frame from a pipe,
// translate it, run the engine's tap callback, encode what passes for the
// virtual pointer and write it to a pipe. The hand-over to the main thread
// (a wake-up and a condition variable) is left out: it is the scheduler's.
#include "engine/ActionExecutor.h"
#include "engine/ButtonMapper.h"
#include "engine/CursorController.h"
#include "engine/EngineServices.h"
#include "engine/EventTapLivenessMonitor.h"
#include "engine/EventTapManager.h"
#include "engine/GestureManager.h"
#include "engine/GestureRecognizer.h"
#include "engine/ScrollSmoother.h"
#include "engine/SemanticScrubManager.h"
#include "engine/SharedDispatchComponents.h"
#include "engine/WindowRaiser.h"
#include "model/DiagnosticLogger.h"
#include "model/SettingsStore.h"
#include "platform/linux/input/EvdevTranslator.h"
#include "platform/linux/input/UinputEncoder.h"

#include "AllocationCounter.h"
#include "BenchPlatform.h"
#include "support/EvdevEvent.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <mutex>

using namespace corvane;
using corvane::test::ev;
using corvane::bench::BenchPlatform;

namespace {

// Posts as the virtual devices do: under a lock, encoded, written in one call.
class PipePoster : public EventPoster {
 public:
  // Borrows the descriptor; Backend opens and closes it.
  explicit PipePoster(int fd) : fd_(fd) {}
  void post(const InputEvent& event, EventTapLocation) override {
    // Guards the encoder and the reused output buffer. Backend::frame takes the same mutex before
    // it uses this encoder.
    std::lock_guard lock(mutex_);
    out_.clear();
    encoder_.encode(event, out_);
    write(out_);
  }
  // The process id is ignored, so these events take the same path as ordinary posts.
  void postToProcess(int32_t, const InputEvent& event) override { post(event, EventTapLocation::hid); }
  std::optional<QPointF> pointerLocation() const override { return std::nullopt; }
  // Does not lock: both callers, post and Backend::frame, already hold the mutex, which is not
  // recursive. A batch without pointer events makes no system call.
  void write(const EncodedEvents& events) {
    if (events.pointerCount)
      benchmark::DoNotOptimize(::write(fd_, events.pointer.data(), size_t(events.pointerCount) * sizeof(input_event)));
  }
  UinputEncoder& encoder() { return encoder_; }
  std::mutex& mutex() { return mutex_; }

 private:
  int fd_;
  std::mutex mutex_;
  UinputEncoder encoder_;
  EncodedEvents out_;
};

// Keeps the slot scheduler and timers of BenchPlatform but replaces its do-nothing poster, so
// events the engine posts are really encoded and written.
class PipePlatform : public BenchPlatform {
 public:
  explicit PipePlatform(int fd) : pipePoster(fd) {}
  EventPoster& eventPoster() override { return pipePoster; }
  PipePoster pipePoster;
};

// Joins two pipes to the engine. send writes to input[1] and frame reads input[0]; the poster and
// frame write to output[1] and drain empties output[0].
struct Backend {
  Backend() {
    // Non-blocking ends let drain stop when the pipe is empty and let frame return without data
    // instead of hanging the benchmark.
    if (::pipe2(input, O_NONBLOCK | O_CLOEXEC) != 0 || ::pipe2(output, O_NONBLOCK | O_CLOEXEC) != 0) std::abort();
    ::fcntl(input[1], F_SETPIPE_SZ, 1 << 20);
    ::fcntl(output[1], F_SETPIPE_SZ, 1 << 20);
    platform = std::make_unique<PipePlatform>(output[1]);
    platform->simDisplays().setDisplays({SimDisplays::make(1, QRectF(0, 0, 1600, 1000))});
    RunningApplication app;
    app.pid = 10;
    app.bundleIdentifier = QStringLiteral("org.example.app");
    platform->desktop().addApplication(app);
    platform->desktop().setFrontmostPid(10);
    // Created after the display and frontmost application are in place. The engine keeps
    // references into the platform, so the platform must outlive it.
    engine = std::make_unique<Engine>(*platform);
    engine->manager.start();
  }
  // The engine goes first, while the platform it refers to and the descriptor its poster writes to
  // are still valid.
  ~Backend() {
    engine.reset();
    for (int fd : {input[0], input[1], output[0], output[1]}) ::close(fd);
  }

  // The device sends a frame (the kernel's part, not measured).
  void send(const std::array<input_event, 4>& sent, int count) {
    [[maybe_unused]] const ssize_t n = ::write(input[1], sent.data(), size_t(count) * sizeof(input_event));
  }
  // What the input thread does with one frame the device sent.
  void frame(int count) {
    // A pipe carries bytes without frame borders, so count must equal the number of events sent
    // for this frame, or later reads would start in the middle of one.
    const ssize_t n = ::read(input[0], raw.data(), size_t(count) * sizeof(input_event));
    if (n <= 0) return;
    // Three events read, such as REL_X, REL_Y and SYN_REPORT, leave a frame of two.
    const size_t events = size_t(n) / sizeof(input_event) - 1;  // without the SYN_REPORT
    const std::span<const input_event> frame(raw.data(), events);
    platform->simClock().advance(0.000125);  // an 8,000 Hz mouse
    translator.translate(frame, device, QPointF(400, 300), 0, translated);
    for (int i = 0; i < translated.count; ++i) {
      originals[size_t(i)] = translated.events[size_t(i)];
      // Verdict i belongs to translated event i; the encoder below receives both in the same
      // order.
      verdicts[size_t(i)] = platform->simEventTaps().deliver(translated.events[size_t(i)]).swallowed()
                                ? TapVerdict::swallow
                                : TapVerdict::pass;
      changed[size_t(i)] = false;
    }
    // Taken after the deliveries, not around them: a component that posts from within the callback
    // locks this same mutex in PipePoster::post and would deadlock.
    std::lock_guard lock(platform->pipePoster.mutex());
    out.clear();
    platform->pipePoster.encoder().appendAnswered(frame, translated, std::span(changed.data(), size_t(translated.count)),
                                              std::span(verdicts.data(), size_t(translated.count)), true, true, out);
    platform->pipePoster.write(out);
  }
  void drain() {
    while (::read(output[0], sink.data(), sizeof sink) > 0) {
    }
  }

  // Members are built in declaration order, whatever the initializer list says, so each one must
  // stand below those it takes by reference. The manager comes last and is therefore destroyed
  // first, before the components it uses.
  struct Engine {
    explicit Engine(BenchPlatform& p)
        : settings(defaults, p),
          smoother(settings, p),
          cursor(settings, p),
          executor(p, EngineServices::shared()),
          mapper(settings, p, executor, EngineServices::shared()),
          gestures(settings, recognizer, executor, p, EngineServices::shared()),
          scrubber(p, settings, [this](const ButtonAction& a) { executor.executeAction(a); }),
          raiser(p, EngineServices::shared()),
          components(smoother, cursor, mapper, gestures, executor, scrubber, raiser),
          liveness(p, nullptr, &log),
          manager(p, settings, liveness, components, EngineServices::shared(), &log) {}
    UserDefaults defaults;
    SettingsStore settings;
    DiagnosticLogger log;
    ScrollSmoother smoother;
    CursorController cursor;
    ActionExecutor executor;
    ButtonMapper mapper;
    GestureRecognizer recognizer;
    GestureManager gestures;
    SemanticScrubManager scrubber;
    WindowRaiser raiser;
    SharedDispatchComponents components;
    EventTapLivenessMonitor liveness;
    EventTapManager manager;
  };

  int input[2]{}, output[2]{};
  std::unique_ptr<PipePlatform> platform;
  std::unique_ptr<Engine> engine;
  EvdevTranslator translator;
  EvdevDeviceState device{5, true, true};
  TranslatedFrame translated;
  // Fixed arrays sized for the largest translated frame, so handling a frame needs no heap memory
  // for them.
  std::array<InputEvent, TranslatedFrame::kMaxEvents> originals;
  std::array<TapVerdict, TranslatedFrame::kMaxEvents> verdicts{};
  std::array<bool, TranslatedFrame::kMaxEvents> changed{};
  EncodedEvents out;
  std::array<input_event, TranslatedFrame::kMaxRaw> raw{};
  std::array<char, 65536> sink{};
};

// Feeds numbered frames through a Backend. makeFrame is called twice for each number, once to send
// the frame and once to learn its length when reading, so it must give the same result for the
// same number.
template <class Frame>
void run(benchmark::State& state, Frame makeFrame) {
  Backend backend;
  long allocations = 0;
  // Numbers of the next frame to send and the next to read. When they are equal the input pipe
  // holds no more frames.
  long sent = 0, read = 0;
  auto refill = [&] {
    // Frames the device sends ahead, and the output taken away: outside the measured work.
    backend.drain();
    // 256 frames of three events are 768 records, or 18,432 bytes at 24 bytes each on 64-bit
    // Linux, well within the enlarged pipe.
    for (int k = 0; k < 256; ++k) {
      auto [frame, count] = makeFrame(sent++);
      backend.send(frame, count);
    }
  };
  refill();
  // Uses 64 of the first 256 frames, so the first pause for a refill comes after 192 measured
  // iterations and later ones after every 256.
  for (int warm = 0; warm < 64; ++warm) {
    backend.frame(makeFrame(read++).second);
    backend.platform->scheduler.runAll();
  }
  for (auto _ : state) {
    if (read == sent) {
      state.PauseTiming();
      refill();
      state.ResumeTiming();
    }
    const int count = makeFrame(read++).second;
    // Reads the counter around the frame alone. The tasks run below are timed but not counted, and
    // running them frees their slots for the next frame.
    const long before = gAllocations.load(std::memory_order_relaxed);
    backend.frame(count);
    allocations += gAllocations.load(std::memory_order_relaxed) - before;
    backend.platform->scheduler.runAll();
  }
  state.counters["allocations/frame"] = benchmark::Counter(double(allocations) / double(state.iterations()));
}

// A move passes unchanged: the raw frame goes out as it came.
void BM_PassThroughMove(benchmark::State& state) {
  run(state,
      [](long i) {
        // The horizontal step cycles through 1, 2, 3 and 4: for i = 6, 6 & 3 is 2, which gives 3.
        return std::pair(std::array<input_event, 4>{ev(EV_REL, REL_X, int32_t(1 + (i & 3))), ev(EV_REL, REL_Y, -1),
                                                     ev(EV_SYN, SYN_REPORT, 0)},
                         3);
      });
}

// A hi-res notch the smoother takes (alternating directions: each starts a burst).
void BM_SmoothedNotch(benchmark::State& state) {
  run(state,
      [](long i) {
        const int32_t d = (i & 1) ? 1 : -1;
        // A whole notch is sent in both forms, as one REL_WHEEL step and as 120 hi-res units.
        return std::pair(std::array<input_event, 4>{ev(EV_REL, REL_WHEEL, d), ev(EV_REL, REL_WHEEL_HI_RES, 120 * d),
                                                     ev(EV_SYN, SYN_REPORT, 0)},
                         3);
      });
}

// One display frame of a running burst: the smoother's step, encoded as hi-res units and written.
void BM_SmoothFramePosted(benchmark::State& state) {
  Backend backend;
  long allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Starts a new burst when the last one has ended, so the measured call has an animation to
    // advance. This happens with the timer paused and outside the allocation count.
    if (!backend.engine->smoother.isAnimating()) {
      const std::array<input_event, 4> notch{ev(EV_REL, REL_WHEEL, 1), ev(EV_REL, REL_WHEEL_HI_RES, 120),
                                             ev(EV_SYN, SYN_REPORT, 0)};
      backend.platform->simClock().advance(1.0);
      backend.send(notch, 3);
      backend.frame(3);
    }
    // Emptied before every step, so output from earlier frames cannot fill the pipe.
    backend.drain();
    state.ResumeTiming();
    const long before = gAllocations.load(std::memory_order_relaxed);
    // Called directly in place of a display refresh, so steps follow one another without waiting
    // for a real frame interval.
    backend.engine->smoother.displayLinkFired();
    allocations += gAllocations.load(std::memory_order_relaxed) - before;
  }
  state.counters["allocations/frame"] = benchmark::Counter(double(allocations) / double(state.iterations()));
}

BENCHMARK(BM_PassThroughMove);
BENCHMARK(BM_SmoothedNotch);
BENCHMARK(BM_SmoothFramePosted);

}  // namespace

BENCHMARK_MAIN();
