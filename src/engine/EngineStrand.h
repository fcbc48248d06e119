#pragma once
// The engine's per-event state (held buttons, the smoother's notch bookkeeping, the button
// table cache, the window list it reuses) is touched by whichever thread decides an event, the
// input thread or the main thread, and by the main thread's timers and resets: by one at a
// time, under the strand. Nothing holds it while it waits for anything else (a window, a file,
// the main loop), so the input thread waits at most for another short engine step, never for
// the main thread's other work.

#include <chrono>
#include <mutex>

namespace corvane {

class EngineStrand {
 public:
  using Mutex = std::recursive_mutex;
  static Mutex& mutex();
  static std::unique_lock<Mutex> lock() { return std::unique_lock<Mutex>(mutex()); }
  // The strand if it comes free within `wait`, else an unowned lock. For the input thread, which
  // then leaves the event to the main thread rather than wait on.
  static std::unique_lock<Mutex> tryLockFor(std::chrono::steady_clock::duration wait);
  // Whether the caller runs on the main thread (without an application object, the one
  // thread there is counts as main).
  static bool onMainThread();
};

}  // namespace corvane
