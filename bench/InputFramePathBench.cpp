// The whole frame path of a grabbed mouse, on the real Linux services: a frame written into a fake
// evdev mouse (a umockdev testbed), read by the input thread, decided by the real engine (pointer
// speed on, smooth scrolling, a mapped button), and written to the fake /dev/uinput. Measured from
// the write into the mouse to the first write of its answer (the moved pointer, the notch's first
// smoothed frame, the mapped button's shortcut on the virtual keyboard), with the main thread idle
// and with it busy 20 ms of every 25 (a long layout, a repaint storm, a slow file read).
// Reported per row: median, 99th percentile and worst latency, and the frames never answered
// within a second. What the main thread costs a frame is a row's busy figure less its idle one.
// The fakes stand in for the kernel and the hardware and cost no CPU of their own: the sender
// sleeps until the answer, and umockdev's handler thread (the kernel's side of every read and
// write of the fake nodes, which a real kernel does within the calling thread) is scheduled as
// the input thread is.
// The fake devices first: Qt's `signals` macro breaks GLib's headers.
#include "inputdevices/FakeInputDevices.h"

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
#include "model/ButtonMapping.h"
#include "model/DiagnosticLogger.h"
#include "model/KeyShortcutParser.h"
#include "model/SettingsStore.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/ResponsiveThread.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

using namespace corvane;
using Steady = std::chrono::steady_clock;
using test::FakeInputDevices;

namespace {

int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now().time_since_epoch()).count();
}

input_event ev(uint16_t type, uint16_t code, int32_t value) {
  return FakeInputDevices::ev(type, code, value);
}

// What answers the frame last sent.
enum class Answer { none, move, notchUp, notchDown, shortcut };

// The engine as the application composes it, on the Linux services.
struct Engine {
  explicit Engine(Platform& p)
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
  ~Engine() { manager.stop(); }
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

// The testbed, the platform and the engine, made once for every row.
class Rig {
 public:
  Rig() {
    Platform::setCurrent(&platform_);
    mouse_ = fake_.add({});
    // Told on umockdev's handler thread, before the write returns.
    fake_.onOutput = [this](const std::vector<input_event>& events) {
      static thread_local const bool kernelLike = (ResponsiveThread::enter("umockdev"), true);
      (void)kernelLike;
      const Answer wanted = wanted_.load(std::memory_order_acquire);
      if (wanted == Answer::none || answeredNs_.load(std::memory_order_relaxed) != 0) return;
      for (const input_event& e : events)
        if (answers(wanted, e)) {
          const int64_t at = nowNs();
          {
            std::lock_guard lock(answerMutex_);
            answeredNs_.store(at, std::memory_order_release);
          }
          answerArrived_.notify_one();
          return;
        }
    };
    engine_ = std::make_unique<Engine>(platform_);
    SettingsStore& s = engine_->settings;
    s.isEnabled.set(true);
    s.smoothScrollEnabled.set(true);
    s.cursorControlEnabled.set(true);
    s.cursorSpeed.set(2.0);
    s.buttonMappingEnabled.set(true);
    const ButtonMapping back{QUuid::createUuid(), ButtonEvent{3, ButtonTrigger::click, EventModifiers()},
                             ButtonAction::keyboardShortcut(*KeyShortcutParser::parse(QStringLiteral("ctrl+shift+k"))),
                             true, false};
    s.buttonMappings.set({back});
    engine_->manager.start();
    QElapsedTimer waited;
    waited.start();
    while (!fake_.isGrabbed(mouse_) && waited.elapsed() < 10000) {
      QEventLoop loop;
      QTimer::singleShot(2, &loop, &QEventLoop::quit);
      loop.exec();
    }
    ready_ = fake_.isGrabbed(mouse_);
    // One frame through first: umockdev's handler thread takes its place with the first write.
    if (ready_) measure(Answer::move, 1, 0);
  }
  ~Rig() { engine_.reset(); }

  bool ready() const { return ready_; }

  struct Figures {
    std::vector<double> latenciesUs;
    int unanswered = 0;
  };

  // Sends `samples` frames of `kind` from a thread of its own, each at a random point after the
  // last was answered (so that they fall anywhere in the main thread's 25 ms rhythm), while this
  // thread turns the main loop, busy `busyMs` of every 25 ms.
  Figures measure(Answer kind, int samples, int busyMs) {
    Figures figures;
    QEventLoop loop;
    QTimer busy;
    busy.setTimerType(Qt::PreciseTimer);
    QObject::connect(&busy, &QTimer::timeout, [busyMs] {
      const auto until = Steady::now() + std::chrono::milliseconds(busyMs);
      while (Steady::now() < until) {
      }
    });
    if (busyMs > 0) busy.start(25);
    std::atomic<bool> done{false};
    std::thread sender([&] {
      std::mt19937 random(7);
      std::uniform_int_distribution<int> pause(kind == Answer::move ? 1000 : 20000, kind == Answer::move ? 3000 : 45000);
      bool up = true;
      for (int i = 0; i < samples; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        Answer wanted = kind;
        std::vector<input_event> frame;
        if (kind == Answer::move) {
          frame = {ev(EV_REL, REL_X, 3), ev(EV_REL, REL_Y, -1)};
        } else if (kind == Answer::shortcut) {
          // The press is the mapper's and goes nowhere; the click's shortcut comes with the release.
          fake_.send(mouse_, {ev(EV_KEY, BTN_SIDE, 1)});
          std::this_thread::sleep_for(std::chrono::milliseconds(3));
          frame = {ev(EV_KEY, BTN_SIDE, 0)};
        } else {
          // Notches turn each time, so the first frame of the new direction is the new notch's.
          wanted = up ? Answer::notchUp : Answer::notchDown;
          frame = {ev(EV_REL, REL_WHEEL, up ? 1 : -1), ev(EV_REL, REL_WHEEL_HI_RES, up ? 120 : -120)};
          up = !up;
        }
        answeredNs_.store(0, std::memory_order_relaxed);
        wanted_.store(wanted, std::memory_order_release);
        const int64_t sent = nowNs();
        fake_.send(mouse_, frame);
        int64_t answered = 0;
        {
          std::unique_lock lock(answerMutex_);
          answerArrived_.wait_until(lock, Steady::time_point(std::chrono::nanoseconds(sent)) + std::chrono::seconds(1),
                                    [&] { return (answered = answeredNs_.load(std::memory_order_acquire)) != 0; });
        }
        wanted_.store(Answer::none, std::memory_order_release);
        if (answered == 0)
          ++figures.unanswered;
        else
          figures.latenciesUs.push_back(double(answered - sent) / 1000.0);
      }
      done.store(true);
      QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    if (!done.load()) loop.exec();
    sender.join();
    return figures;
  }

 private:
  static bool answers(Answer wanted, const input_event& e) {
    switch (wanted) {
      case Answer::move:
        return e.type == EV_REL && e.code == REL_X;
      case Answer::notchUp:
        return e.type == EV_REL && e.code == REL_WHEEL_HI_RES && e.value > 0;
      case Answer::notchDown:
        return e.type == EV_REL && e.code == REL_WHEEL_HI_RES && e.value < 0;
      case Answer::shortcut:
        return e.type == EV_KEY && e.code == KEY_K && e.value == 1;
      case Answer::none:
        break;
    }
    return false;
  }

  FakeInputDevices fake_;
  int mouse_ = 0;
  LinuxPlatform platform_;
  std::unique_ptr<Engine> engine_;
  bool ready_ = false;
  std::atomic<Answer> wanted_{Answer::none};
  std::atomic<int64_t> answeredNs_{0};
  std::mutex answerMutex_;
  std::condition_variable answerArrived_;
};

Rig* gRig = nullptr;

void run(benchmark::State& state, Answer kind, int samples, int busyMs) {
  if (!gRig->ready()) {
    state.SkipWithError("the engine never grabbed the fake mouse");
    return;
  }
  Rig::Figures figures;
  for (auto _ : state) figures = gRig->measure(kind, samples, busyMs);
  std::vector<double>& l = figures.latenciesUs;
  std::sort(l.begin(), l.end());
  auto percentile = [&](double p) { return l.empty() ? 0.0 : l[size_t(p * double(l.size() - 1))]; };
  state.counters["p50_us"] = percentile(0.50);
  state.counters["p99_us"] = percentile(0.99);
  state.counters["max_us"] = l.empty() ? 0.0 : l.back();
  state.counters["unanswered"] = figures.unanswered;
}

void BM_MovePointerSpeed_MainIdle(benchmark::State& state) {
  run(state, Answer::move, 1000, 0);
}
void BM_MovePointerSpeed_MainBusy(benchmark::State& state) {
  run(state, Answer::move, 1000, 20);
}
void BM_WheelNotchSmoothed_MainIdle(benchmark::State& state) {
  run(state, Answer::notchUp, 200, 0);
}
void BM_WheelNotchSmoothed_MainBusy(benchmark::State& state) {
  run(state, Answer::notchUp, 200, 20);
}
void BM_MappedButtonShortcut_MainIdle(benchmark::State& state) {
  run(state, Answer::shortcut, 200, 0);
}
void BM_MappedButtonShortcut_MainBusy(benchmark::State& state) {
  run(state, Answer::shortcut, 200, 20);
}

BENCHMARK(BM_MovePointerSpeed_MainIdle)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovePointerSpeed_MainBusy)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelNotchSmoothed_MainIdle)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelNotchSmoothed_MainBusy)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MappedButtonShortcut_MainIdle)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MappedButtonShortcut_MainBusy)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The testbed's preload redirects /dev and /sys for the whole process: the program starts
  // itself again under umockdev-wrapper when it is not yet preloaded.
  const char* preload = std::getenv("LD_PRELOAD");
  if (!preload || !std::strstr(preload, "umockdev")) {
    std::vector<char*> args{const_cast<char*>("umockdev-wrapper")};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    ::execvp("umockdev-wrapper", args.data());
    std::perror("umockdev-wrapper");
    return 1;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  {
    Rig rig;
    gRig = &rig;
    benchmark::RunSpecifiedBenchmarks();
    gRig = nullptr;
  }
  benchmark::Shutdown();
  return 0;
}
