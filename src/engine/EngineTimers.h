#pragma once

#include "platform/TimerSource.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace corvane {

// Timers for the engine's per-event state (a held button's hold), on a timer source off the main
// thread, so they come on time however busy that thread is. Each task runs under the engine's
// strand, and a timer cancelled under the strand never runs after that, not even one already due
// whose thread is waiting for the strand meanwhile. Arming allocates nothing while fewer than
// TimerSource::kSlots wait and the task's captures fit std::function's inline buffer.
class EngineTimers {
 public:
  using TimerId = uint64_t;
  explicit EngineTimers(std::unique_ptr<TimerSource> source);
  ~EngineTimers();

  // Under the strand: fn runs under the strand after `seconds`, unless cancelled first. 0 once shut down.
  TimerId after(double seconds, std::function<void()> fn);
  // Under the strand. An unknown, fired or cancelled timer is ignored.
  void cancel(TimerId id);
  // Drops every timer and waits for a task under way: never under the strand, which that task may be
  // waiting for. Idempotent.
  void shutdown();

 private:
  struct Slot {
    TimerId id = 0;  // 0: free
    TimerSource::TimerId sourceId = 0;
    std::function<void()> fn;
  };
  // The slot's index in the low bits, so a firing timer finds its slot without a search.
  static constexpr int kIndexBits = 16;
  void fire(TimerId id);

  std::unique_ptr<TimerSource> source_;
  std::vector<Slot> slots_;  // under the strand
  uint64_t nextSerial_ = 1;  // under the strand
};

}  // namespace corvane
