#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace corvane {

class AccessibilityHelper;
class Clock;
class DiagnosticLogger;
class EventTapControl;
class MainScheduler;
class PowerEvents;
class SettingsStore;
struct EngineServices;

// Keeps the event tap from ever degrading the user's input: a circuit breaker
// that trips on the third tap time-out within 5 s (master switch off, tap
// stopped), the tap taken down before sleep and brought back after wake, and
// native input restored when the process ends. Main thread only, apart from
// the documented process-ending paths.
class EventTapSafetyWatchdog : public QObject {
  Q_OBJECT
 public:
  static constexpr int maxTimeoutsInWindow = 3;
  static constexpr double timeoutWindowDuration = 5.0;
  static constexpr double wakeRestartDelay = 0.8;

  struct Dependencies {
    const Clock& clock;
    MainScheduler& main;
    PowerEvents& power;
    EventTapControl& tap;
    AccessibilityHelper& helper;
    SettingsStore& settings;
    EngineServices& services;
    DiagnosticLogger& log;
    // The accessibility health check, run after a trip and after a wake.
    std::function<void()> checkHealth;
  };

  explicit EventTapSafetyWatchdog(Dependencies deps, QObject* parent = nullptr);
  ~EventTapSafetyWatchdog() override;

  // The process-wide watchdog: made at start-up, it also installs crash
  // capture, the quit and SIGTERM/SIGINT restore.
  static EventTapSafetyWatchdog& shared();

  bool isCircuitBreakerTripped() const { return isCircuitBreakerTripped_; }
  const std::optional<QString>& circuitBreakerReason() const { return circuitBreakerReason_; }
  const std::optional<QDateTime>& lastTimeoutDate() const { return lastTimeoutDate_; }
  int timeoutCount() const { return int(timeoutTimestamps_.size()); }

  // A tap time-out: true when it is tolerated (the caller re-enables the tap),
  // false when this one tripped the breaker.
  bool recordTimeout();
  // Trips once until reset: reason, log, issue report, then on a later turn the
  // switch off, the tap stopped, the buttons reset and a health check.
  void tripCircuitBreaker(const QString& reason);
  // Clears the breaker; neither restarts the tap nor touches the switch.
  void resetCircuitBreaker();

  // Takes the tap down at once (liveness detached, tap disabled, invalidated
  // and forgotten, buttons reset); nothing else, since the process is ending.
  void restoreToNative();
  // restoreToNative() on the installed watchdog, when there is one. Main thread.
  static void emergencyRestoreToNative();
  // Installs the process-ending paths for this watchdog: crash capture (the
  // given installer), the exception-path restore, the quit restore and the
  // SIGTERM/SIGINT relay.
  void installProcessHandlers(const std::function<void()>& installCrashCapture);

 signals:
  void circuitBreakerChanged();
  void lastTimeoutDateChanged();

 private:
  void setupSleepWakeObservers();
  void handleSystemSleep();
  void handleSystemWake();
  void setTripped(bool tripped, std::optional<QString> reason);

  Dependencies deps_;
  bool isCircuitBreakerTripped_ = false;
  std::optional<QString> circuitBreakerReason_;
  std::optional<QDateTime> lastTimeoutDate_;
  std::vector<QDateTime> timeoutTimestamps_;
  std::vector<QMetaObject::Connection> sleepWakeObservers_;
};

}  // namespace corvane
