// How long a sleeping thread takes to run once it is woken, while another thread of the program
// keeps its CPU busy 20 ms of every 25 (the main thread laying out or repainting), with the
// default time slice and with the short slice the input thread and the display link ask for.
// Both threads share one CPU, so every wake-up meets the busy thread; the waker sits on
// another. Reported: median, 99th percentile and worst wake-up latency over 1,500 wake-ups, and
// whether the kernel granted the slice (Linux 6.12 and later).
#include "platform/linux/ResponsiveThread.h"

#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

using namespace corvane;
using Steady = std::chrono::steady_clock;

namespace {

int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now().time_since_epoch()).count();
}

void pinTo(int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  ::sched_setaffinity(0, sizeof set, &set);
}

// The CPUs this thread may use; the busy and the woken thread take the first, the waker the last.
std::vector<int> usableCpus(const cpu_set_t& set) {
  std::vector<int> cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
  return cpus;
}

void wakeUps(benchmark::State& state, bool shortSlice) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  ::sched_getaffinity(0, sizeof allowed, &allowed);
  const std::vector<int> cpus = usableCpus(allowed);
  if (cpus.size() < 2) {
    state.SkipWithError("needs two CPUs");
    return;
  }
  std::vector<double> latenciesUs;
  bool granted = false;
  for (auto _ : state) {
    const int wake = ::eventfd(0, EFD_CLOEXEC);
    std::atomic<bool> stop{false}, ready{false};
    std::atomic<int64_t> ranAt{0};
    std::thread busy([&] {
      pinTo(cpus.front());
      while (!stop.load()) {
        const int64_t until = nowNs() + 20'000'000;
        while (nowNs() < until && !stop.load()) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
    std::thread woken([&] {
      pinTo(cpus.front());
      granted = shortSlice && ResponsiveThread::enter("bench-woken");
      ready.store(true);
      uint64_t count = 0;
      while (::read(wake, &count, sizeof count) == sizeof count && !stop.load()) ranAt.store(nowNs());
    });
    pinTo(cpus.back());
    while (!ready.load()) std::this_thread::yield();
    // At random points of the busy thread's rhythm.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pause(1000, 3000);
    latenciesUs.clear();
    for (int i = 0; i < 1500; ++i) {
      std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
      ranAt.store(0);
      const int64_t sent = nowNs();
      const uint64_t one = 1;
      [[maybe_unused]] const ssize_t n = ::write(wake, &one, sizeof one);
      while (ranAt.load() == 0) std::this_thread::yield();
      latenciesUs.push_back(double(ranAt.load() - sent) / 1000.0);
    }
    stop.store(true);
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake, &one, sizeof one);
    busy.join();
    woken.join();
    ::close(wake);
    ::sched_setaffinity(0, sizeof allowed, &allowed);
  }
  std::sort(latenciesUs.begin(), latenciesUs.end());
  auto percentile = [&](double p) { return latenciesUs[size_t(p * double(latenciesUs.size() - 1))]; };
  state.counters["p50_us"] = percentile(0.50);
  state.counters["p99_us"] = percentile(0.99);
  state.counters["max_us"] = latenciesUs.back();
  state.counters["short_slice"] = granted ? 1 : 0;
}

void BM_WakeUpBesideABusyThread_DefaultSlice(benchmark::State& state) {
  wakeUps(state, false);
}
void BM_WakeUpBesideABusyThread_ShortSlice(benchmark::State& state) {
  wakeUps(state, true);
}

BENCHMARK(BM_WakeUpBesideABusyThread_DefaultSlice)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WakeUpBesideABusyThread_ShortSlice)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
