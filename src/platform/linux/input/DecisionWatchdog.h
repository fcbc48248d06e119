#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace corvane {

// The last safety net of decisions made on the input thread itself: armed before the taps
// decide a frame there and disarmed after, it calls `expired` on a thread of its own when a
// decision outlasts the deadline (the taps hang), so the grabs can be given back while the
// input thread is stuck. It sleeps in the kernel meanwhile: no wake-up while nothing expires.
class DecisionWatchdog {
 public:
  DecisionWatchdog(std::chrono::steady_clock::duration deadline, std::function<void()> expired);
  ~DecisionWatchdog();
  DecisionWatchdog(const DecisionWatchdog&) = delete;
  DecisionWatchdog& operator=(const DecisionWatchdog&) = delete;

  // The input thread, around each decision; `after` in place of the deadline.
  void arm();
  void arm(std::chrono::steady_clock::duration after);
  void disarm();

 private:
  void run();

  std::chrono::steady_clock::duration deadline_;
  std::function<void()> expired_;
  int timer_ = -1;
  int stop_ = -1;
  std::thread thread_;
};

}  // namespace corvane
