#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace corvane {

// One-shot timers whose tasks run off the main thread, on a thread of the source's own (on the
// simulated desktop: on its timeline, in due order with everything else), so that what is due
// while a button is held comes on time however busy the main thread is. Arming and cancelling
// allocate nothing of the source's own while fewer than kSlots timers wait, nor for a task whose
// captures fit std::function's inline buffer.
class TimerSource {
 public:
  using TimerId = uint64_t;
  static constexpr size_t kSlots = 64;
  virtual ~TimerSource() = default;

  virtual QString label() const = 0;
  // Runs fn once after `seconds`, from any thread; 0 after shutdown().
  virtual TimerId after(double seconds, std::function<void()> fn) = 0;
  // Drops a waiting timer. One whose task has already started is not waited for: a task that must
  // not run after its cancellation checks for it itself, under the lock its canceller holds.
  virtual void cancel(TimerId id) = 0;
  // Drops every waiting timer, refuses new ones and returns once no task runs any more (at once
  // when called from a task). Idempotent.
  virtual void shutdown() = 0;
};

}  // namespace corvane
