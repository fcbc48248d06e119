#pragma once
// The engine's per-event state (held buttons, the smoother's notch bookkeeping, the button
// table cache, the window list it reuses) is touched by whichever thread decides an event, the
// input thread or the main thread, and by timers and resets: by one at a time, under the strand.
//
// The main thread never holds the strand itself while a stand-in runs: it hands its step to the
// stand-in thread and waits for it there. A main thread held up or stopped in the middle of such
// a step (descheduled on a busy machine, a long layout) then holds nothing the input thread needs,
// and every holder of the strand is a thread that never waits for the main thread. Nothing holds
// the strand while it waits for anything else (a window, a file, the main loop).

#include <chrono>
#include <functional>
#include <mutex>
#include <type_traits>

namespace corvane {

class EngineStrand {
 public:
  using Mutex = std::recursive_mutex;
  static Mutex& mutex();
  // The strand, for threads other than the main thread (and the main thread of a run with no
  // stand-in, where everything runs on one thread).
  static std::unique_lock<Mutex> lock() { return std::unique_lock<Mutex>(mutex()); }
  // For the input thread. While a stand-in runs, no holder waits for the main thread, so this
  // waits for the strand; without one, the main thread may hold it: the strand if it comes free
  // within `wait`, else an unowned lock, and the input thread leaves the event to the main thread.
  static std::unique_lock<Mutex> lockForInput(std::chrono::steady_clock::duration wait);
  // Runs `fn` under the strand and returns once it has run. On the main thread while a stand-in
  // runs, `fn` runs on the stand-in (where onMainThread() is false): it must not wait for the main
  // thread, which waits for it. Allocates nothing.
  template <class Fn>
  static void run(Fn&& fn) {
    using F = std::remove_reference_t<Fn>;
    runErased([](void* f) { (*static_cast<F*>(f))(); }, const_cast<void*>(static_cast<const void*>(&fn)));
  }

  // Starts the stand-in thread, which first runs `setup` (may be null). Main thread, once.
  static void startStandIn(void (*setup)());
  // Stops it; the main thread's steps run in place again. Main thread.
  static void stopStandIn();
  static bool standInRunning();

  // Whether the caller runs on the main thread (without an application object, the one
  // thread there is counts as main).
  static bool onMainThread();

  // Tests: runs on the main thread in the middle of each of its steps, while the step is under
  // way on the stand-in (or, without one, while the main thread holds the strand). Main thread.
  static void setMainStepHookForTesting(std::function<void()> hook);

 private:
  static void runErased(void (*call)(void*), void* fn);
};

}  // namespace corvane
