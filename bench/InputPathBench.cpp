// The input thread's part of a mouse's motion frames at 1,000 Hz while the main thread is busy
// 20 ms of every 25 (a long layout, a repaint storm, a slow file read): from the frame's arrival
// to its write for the virtual pointer. Each frame goes through the evdev translator, the
// reader's decision whether and where it waits for the taps, the taps' verdict (decided on the
// input thread, as the engine's tap decides its types; or awaited from the main thread through
// the dispatch queue, the path of what the engine defers; or handed over afterwards when the
// taps only observe moves) and the uinput encoding, written to a pipe. Reported: median and
// 99th percentile per frame.
#include "platform/linux/input/EvdevInputReader.h"
#include "platform/linux/input/EvdevTranslator.h"
#include "platform/linux/input/TapDispatchQueue.h"
#include "platform/linux/input/UinputEncoder.h"
#include "support/EvdevEvent.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace corvane;
using corvane::test::ev;
using Steady = std::chrono::steady_clock;

namespace {

// The main thread's stand-in: turns its own event loop, answers every frame "pass", and when
// `busyMs` is set works that long of every 25 ms without turning.
class MainThread {
 public:
  explicit MainThread(int busyMs) {
    thread_.reset(QThread::create([this, busyMs] {
      TapDispatchQueue queue([this](InputEvent&, TapDispatchQueue::Mode) {
        delivered_.fetch_add(1, std::memory_order_relaxed);
        return TapVerdict::pass;
      },
                             [] {});
      QTimer busy;
      if (busyMs > 0) {
        busy.setTimerType(Qt::PreciseTimer);
        QObject::connect(&busy, &QTimer::timeout, [busyMs] {
          const auto until = Steady::now() + std::chrono::milliseconds(busyMs);
          while (Steady::now() < until) {
          }
        });
        busy.start(25);
      }
      QEventLoop loop;
      queue_.store(&queue);
      loop.exec();  // until the thread is told to quit
      queue_.store(nullptr);
      queue.stop();
    }));
    thread_->start();
    while (!queue_.load()) std::this_thread::yield();
  }
  ~MainThread() {
    queue_.load()->stop();
    thread_->quit();
    thread_->wait();
  }
  TapDispatchQueue& queue() { return *queue_.load(); }

 private:
  std::unique_ptr<QThread> thread_;
  std::atomic<TapDispatchQueue*> queue_{nullptr};
  std::atomic<long> delivered_{0};
};

enum class Path {
  observed,  // the taps only observe moves (no button held, no gesture, pointer speed off)
  here,      // the active tap decides moves on the input thread (pointer speed on, a button held)
  awaited,   // the tap defers them to the main thread (an overlay open)
};

// The tap's part on the input thread: pointer speed's rescaling of the move, as the engine does it.
TapVerdict decideHere(InputEvent& event) {
  const double dx = event.doubleField(EventField::mouseEventDeltaX);
  event.setDoubleField(EventField::mouseEventDeltaX, dx * 1.5);
  return TapVerdict::pass;
}

void run(benchmark::State& state, Path path, int busyMs) {
  MainThread main(busyMs);
  int out[2];
  if (::pipe2(out, O_NONBLOCK | O_CLOEXEC) != 0) std::abort();
  ::fcntl(out[1], F_SETPIPE_SZ, 1 << 20);
  const uint64_t active = eventMaskBit(EventType::mouseMoved) | eventMaskBit(EventType::scrollWheel);
  const uint64_t observedMask = path == Path::observed ? eventMaskBit(EventType::mouseMoved) : 0;
  const uint64_t hereMask = path == Path::here ? active : 0;
  EvdevTranslator translator;
  EvdevDeviceState device{5, true, true};
  TranslatedFrame frame;
  UinputEncoder encoder;
  EncodedEvents encoded;
  std::array<TapVerdict, TranslatedFrame::kMaxEvents> verdicts{};
  std::array<bool, TranslatedFrame::kMaxEvents> changed{};
  std::array<char, 65536> sink{};
  std::vector<double> latencies;
  latencies.reserve(size_t(state.max_iterations));

  const std::array<input_event, 2> raw{ev(EV_REL, REL_X, 3), ev(EV_REL, REL_Y, -1)};
  auto next = Steady::now();
  for (auto _ : state) {
    next += std::chrono::milliseconds(1);  // a 1,000 Hz mouse; the input thread sleeps in poll() between frames
    std::this_thread::sleep_until(next);
    const auto start = Steady::now();
    translator.translate(raw, device, EvdevTranslator::kUnknownLocation, 0, frame);
    const bool waits = EvdevInputReader::waitsForTaps(frame, active, observedMask);
    bool answered = true;
    if (waits && EvdevInputReader::decidedHere(frame, active, hereMask)) {
      for (int i = 0; i < frame.count; ++i) {
        verdicts[size_t(i)] = decideHere(frame.events[size_t(i)]);
        changed[size_t(i)] = true;
      }
    } else if (waits) {
      answered = main.queue().deliverAndWait(std::span(frame.events.data(), size_t(frame.count)),
                                             std::span(verdicts.data(), size_t(frame.count)),
                                             std::chrono::milliseconds(250)) == TapDispatchQueue::Result::answered;
    }
    encoded.clear();
    encoder.appendAnswered(raw, frame, std::span(changed.data(), size_t(frame.count)),
                           std::span(verdicts.data(), size_t(frame.count)), true, true, encoded);
    benchmark::DoNotOptimize(
        ::write(out[1], encoded.pointer.data(), size_t(encoded.pointerCount) * sizeof(input_event)));
    if (!waits)
      for (int i = 0; i < frame.count; ++i)
        main.queue().deliverLater(frame.events[size_t(i)], TapDispatchQueue::Mode::observe);
    latencies.push_back(std::chrono::duration<double, std::micro>(Steady::now() - start).count());
    if (!answered) state.SkipWithError("a frame took the 250 ms path");
    while (::read(out[0], sink.data(), sink.size()) > 0) {
    }
  }
  std::sort(latencies.begin(), latencies.end());
  auto percentile = [&](double p) { return latencies[size_t(p * double(latencies.size() - 1))]; };
  state.counters["p50_us"] = percentile(0.50);
  state.counters["p99_us"] = percentile(0.99);
  state.counters["max_us"] = latencies.back();
  ::close(out[0]);
  ::close(out[1]);
}

void BM_MovesObserved_MainIdle(benchmark::State& state) {
  run(state, Path::observed, 0);
}
void BM_MovesObserved_MainBusy(benchmark::State& state) {
  run(state, Path::observed, 20);
}
void BM_MovesDecidedOnInputThread_MainIdle(benchmark::State& state) {
  run(state, Path::here, 0);
}
void BM_MovesDecidedOnInputThread_MainBusy(benchmark::State& state) {
  run(state, Path::here, 20);
}
// What the engine still leaves to the main thread (an overlay open): for comparison.
void BM_MovesDeferredToMainThread_MainIdle(benchmark::State& state) {
  run(state, Path::awaited, 0);
}
void BM_MovesDeferredToMainThread_MainBusy(benchmark::State& state) {
  run(state, Path::awaited, 20);
}

BENCHMARK(BM_MovesObserved_MainIdle)->Iterations(3000)->UseRealTime();
BENCHMARK(BM_MovesObserved_MainBusy)->Iterations(3000)->UseRealTime();
BENCHMARK(BM_MovesDecidedOnInputThread_MainIdle)->Iterations(3000)->UseRealTime();
BENCHMARK(BM_MovesDecidedOnInputThread_MainBusy)->Iterations(3000)->UseRealTime();
BENCHMARK(BM_MovesDeferredToMainThread_MainIdle)->Iterations(3000)->UseRealTime();
BENCHMARK(BM_MovesDeferredToMainThread_MainBusy)->Iterations(3000)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
