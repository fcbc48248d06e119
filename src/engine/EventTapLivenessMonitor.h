#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace corvane {

class AccessibilityTrust;
class Clock;
class DiagnosticLogger;
class EventTap;
class InputIdle;
class MainScheduler;
class Platform;
class SessionInfo;
class WorkQueue;

// Watches the event tap from its own serial queue. The tap callback stamps a
// heartbeat on every call; ten times a second the monitor checks that the tap is
// still valid and enabled (or off for a time-out its owner has yet to answer), that
// the process is still trusted, and that the heartbeat has not fallen behind while
// the user clearly produces pointer input.
// On a failure it disables the tap itself, off the main thread (a hung main
// thread must not keep the user's input), and reports to the main thread.
// With neither callbacks nor pointer input for a while it checks only every
// few seconds: a stall needs pointer input to show, and one that starts after
// such a quiet spell is still caught within the stall threshold plus a tick.
class EventTapLivenessMonitor {
 public:
  struct Failure {
    enum class Kind { tapStalled, permissionRevoked };
    Kind kind = Kind::permissionRevoked;
    double seconds = 0;  // tapStalled: the lag measured on the third stall tick

    static Failure tapStalled(double seconds) { return {Kind::tapStalled, seconds}; }
    static Failure permissionRevoked() { return {Kind::permissionRevoked, 0}; }
    // "permissionRevoked" or "tapStalled(seconds: 4.5)".
    QString toString() const;
    friend bool operator==(const Failure& a, const Failure& b) {
      return a.kind == b.kind && (a.kind != Kind::tapStalled || a.seconds == b.seconds);
    }
  };
  // Runs on the main thread.
  using FailureHandler = std::function<void(const Failure&)>;

  static constexpr double kTickInterval = 0.1;
  // The tick after this long without callbacks or pointer input (an idle desktop).
  static constexpr double kQuietTickInterval = 4.0;
  static constexpr double kStallThreshold = 4.0;
  static constexpr int kStallTicksToFail = 3;

  // `queue` defaults to the platform's "com.corvane.tap-liveness" queue; `log` to
  // the shared diagnostic log; `tickInterval` may be shortened by threaded tests.
  explicit EventTapLivenessMonitor(Platform& platform, std::unique_ptr<WorkQueue> queue = nullptr,
                                   DiagnosticLogger* log = nullptr, double tickInterval = kTickInterval);
  ~EventTapLivenessMonitor();
  EventTapLivenessMonitor(const EventTapLivenessMonitor&) = delete;
  EventTapLivenessMonitor& operator=(const EventTapLivenessMonitor&) = delete;

  static EventTapLivenessMonitor& shared();

  // Who hears of failures (the event-tap manager). Main thread.
  void setFailureHandler(FailureHandler handler);

  // Watches a new tap, with a fresh heartbeat and a restarted timer. Main thread.
  void attach(std::shared_ptr<EventTap> tap);
  // Stops watching. Any thread.
  void detach();
  // The tap callback's stamp: one clock read, one atomic store. Any thread; takes no lock.
  void heartbeat();

  bool isAttached() const;
  uint64_t lastCallbackUptimeNanos() const;
  // Ticks evaluated so far (for tests that wait on the real queue).
  uint64_t tickCount() const;
  int consecutiveStallTicksForTesting() const { return consecutiveStallTicks_; }

 private:
  struct State {
    std::shared_ptr<EventTap> tap;
    bool dead = false;  // the monitor is going away: a running tick does nothing more
  };

  uint64_t uptimeNanos() const;
  void startTimerOnQueue();
  void stopTimerOnQueue();
  void scheduleTickOnQueue(double seconds);
  // False once there is nothing more to watch.
  bool evaluate();
  // The quick ticks while anything happens, the quiet ones otherwise.
  double nextTickDelay() const;
  void fail(const Failure& failure, const std::shared_ptr<EventTap>& tap);
  bool isSessionActiveAndUnlocked() const;
  // The smallest idle time over the pointer event types.
  double pointerIdleSeconds() const;

  const Clock& clock_;
  MainScheduler& main_;
  AccessibilityTrust& trust_;
  InputIdle& idle_;
  SessionInfo& session_;
  DiagnosticLogger& log_;
  const double tickInterval_;

  mutable std::mutex mutex_;
  State state_;  // guarded by mutex_
  std::atomic<uint64_t> lastCallbackUptimeNanos_{0};

  std::unique_ptr<WorkQueue> queue_;
  // Touched only on queue_.
  uint64_t timer_ = 0;
  double timerDelay_ = 0;
  int consecutiveStallTicks_ = 0;

  std::atomic<uint64_t> ticks_{0};
  // Main thread only.
  FailureHandler failureHandler_;
  QObject context_;  // failure reports never run after the monitor is gone
};

}  // namespace corvane
