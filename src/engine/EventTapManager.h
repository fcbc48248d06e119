#pragma once

#include "engine/EventTapControl.h"
#include "engine/EventTapLivenessMonitor.h"
#include "model/ExceptionLookup.h"
#include "platform/EventTapService.h"
#include "platform/InputEvent.h"
#include "platform/WindowList.h"

#include <QObject>
#include <QPointF>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace corvane {

class AccessibilityTrust;
class Clock;
class DiagnosticLogger;
class DispatchComponents;
class MainScheduler;
class Platform;
class SettingsStore;
class WindowList;
class Workspace;
struct EngineServices;

// What the tap manager asks of the safety watchdog and the accessibility health
// check. Those components register here at start-up; an unset hook is skipped
// (an unset recordTimeout tolerates every time-out).
struct EventTapSafetyHooks {
  // True: the time-out is tolerated and the tap is re-enabled; false: the breaker tripped.
  std::function<bool()> recordTimeout;
  std::function<void(const QString& reason)> tripCircuitBreaker;
  std::function<bool()> isCircuitBreakerTripped;
  std::function<void()> checkHealth;
  // The permission watch's revocation path; unset, the manager's own minimal one runs.
  std::function<void()> permissionRevoked;
};

// Owns the one active tap through which the engine sees the user's mouse and
// keyboard: creates it, enables and re-enables it, tears it down cleanly and
// hands every event to the per-event dispatcher. It reacts to the system
// disabling the tap and to the liveness monitor's failure reports, choosing
// between a quiet restart and the safety circuit breaker. On Linux the tap's
// callback runs on the input thread for kInputThreadTypes: the event is decided
// there, under the engine's strand, whenever its route in the present state needs
// nothing of the main thread (decidesOnInputThread); otherwise it is deferred to
// the main thread. Main thread, except where a member says otherwise.
class EventTapManager : public QObject, public EventTapControl {
  Q_OBJECT
 public:
  // Tapped types: wheel, other-button down/up/drag, right down/up/drag, left
  // down, drag and up, moves and key presses (not flags or key up). The left
  // press is the window dial's: the compositor hit-tests a press only when it
  // delivers it, by which time the dial may have left and the window below
  // would take the click that chose in the dial.
  static constexpr uint64_t kEventMask = 0x0E4004FE;
  static constexpr int kMaxSilentStallRetries = 3;
  static constexpr double kStallRetryWindow = 30.0;
  static constexpr double kTimeoutReenableDelay = 0.05;
  static constexpr double kStallRestartDelay = 0.1;
  // The types the tap takes on the input thread: every tapped type. Whether one is decided there
  // depends on the state (decidesOnInputThread).
  static constexpr uint64_t kInputThreadTypes = 0x0E4004FE;
  // Where the main thread may hold the strand (no stand-in runs), how long the input thread waits
  // for it before it leaves the event to the main thread.
  static constexpr std::chrono::milliseconds kStrandWait{5};

  // `components` are what the dispatcher calls; `services` the overlays, snapping
  // and shelf; `log` defaults to the shared diagnostic log.
  EventTapManager(Platform& platform, SettingsStore& settings, EventTapLivenessMonitor& liveness,
                  DispatchComponents& components, EngineServices& services, DiagnosticLogger* log = nullptr,
                  QObject* parent = nullptr);
  // Removes the tap (no callback after this) and leaves the signal handler's handle clear.
  ~EventTapManager() override;

  // The process-wide manager, wired at creation as the safety layers' tap
  // control, to the safety watchdog, the health check and the permission watch,
  // and as the crash handler's tap disabler.
  static EventTapManager& shared();

  // --- observable state ---
  bool isRunning() const override { return isRunning_.load(std::memory_order_acquire); }
  bool hasAccessibilityPermission() const override {
    return hasAccessibilityPermission_.load(std::memory_order_acquire);
  }
  void setHasAccessibilityPermission(bool trusted) override;
  bool wasAutoDisabledDueToPermissionLoss() const override { return wasAutoDisabledDueToPermissionLoss_; }
  void setWasAutoDisabledDueToPermissionLoss(bool disabled) override;
  // Media time of the last revocation; 0 before any.
  double lastRevocationTimestamp() const { return lastRevocationTimestamp_; }
  // The installed tap, if any.
  std::shared_ptr<EventTap> eventTap() const override { return eventTap_; }

  EventTapSafetyHooks& safetyHooks() { return safetyHooks_; }
  // The settings whose master switch the engine follows.
  SettingsStore& settings() const { return settings_; }

  // Installs, attaches and enables the tap; nothing while running, untrusted or switched off.
  void start() override;
  // Detaches the monitor and tears the tap down; never touches the master switch.
  void stop() override;
  // Tears the tap down and resets held buttons, gestures, overlays and the shelf.
  void cleanDanglingTap() override;
  // Forgets the tap without any other clean-up (the process is ending).
  void clearEventTap() override;
  void detachLivenessMonitor() override;
  void resetAllButtonStates() override;
  // The liveness monitor's report (main thread, after it already disabled the tap).
  void handleLivenessFailure(const EventTapLivenessMonitor::Failure& failure);
  // The permission went away: detach, switch the engine off, ask for the repair sheet.
  void handleAccessibilityPermissionRevoked();

  // Whether a keyboard feature is on that needs key presses it can drop: an
  // enabled function-key mapping (globally or in an application's exception)
  // or a device's keypad translation. The tap service is told, so keyboards
  // are taken from the desktop only while one is.
  static bool keyCaptureWanted(const SettingsStore& settings);

  // The application a wheel event over `point` is meant for: the frontmost one,
  // or with per-app exceptions and screen-capture access the owner of the
  // window under the point, ours in front or not.
  std::optional<QString> resolveTargetBundleID(QPointF point);

  // The tap's callback: the heartbeat, the two disabled notifications, then the
  // dispatcher. A null manager passes the event. Main thread, or the input thread, where it
  // answers defer for what it leaves to the main thread.
  static TapVerdict eventTapCallback(EventTapManager* manager, EventType type, InputEvent& event);
  // Whether the input thread decides this event: every type it takes (kInputThreadTypes), since
  // the overlays, edge snapping, the shelf and a gesture's trail take what it decides through
  // their queues. Under the strand.
  bool decidesOnInputThread(EventType type, const InputEvent& event) const;
  // The event types the dispatcher lets through unchanged in the present state, told to the
  // tap after every event and every change of the state they depend on, so that the input
  // path need not wait for this thread to pass them.
  uint64_t observedOnlyTypes() const;
  // The per-event dispatcher: pass, swallow, or pass after replacing `event`.
  TapVerdict handleEvent(EventType type, InputEvent& event);
  // The dispatcher's gates, in order: the tap runs, the master switch is on, the
  // permission is there, and the event is not one the engine posted itself.
  static bool passesGates(bool isRunning, bool masterSwitch, bool hasPermission, const InputEvent& event) {
    return isRunning && masterSwitch && hasPermission && !event.isSynthetic();
  }

  // The tap the crash signal handler turns off: a lock-free handle, always equal to eventTap().
  static std::atomic<EventTap*> activeTapForSignalHandler;
  // Async-signal-safe: disables activeTapForSignalHandler when it is valid.
  // Registered with the crash reporter as its tap disabler (the context is unused).
  static void disableTapFromSignalHandler(void* context) noexcept;
  // The buttons pane's button detection: called with every other-button press
  // that reaches the button routes. Main thread.
  static std::function<void(int64_t)> onButtonMappingDetected;

 signals:
  void isRunningChanged();
  void hasAccessibilityPermissionChanged();
  void wasAutoDisabledDueToPermissionLossChanged();
  void lastRevocationTimestampChanged();

 private:
  void setIsRunning(bool running);
  void setEventTap(std::shared_ptr<EventTap> tap);
  void checkHealth();
  bool isCircuitBreakerTripped() const;
  void tripCircuitBreaker(const QString& reason);
  TapVerdict handleTapDisabledByTimeout();
  TapVerdict handleTapDisabledByUserInput();
  void disableTapNow();
  void handleStall(double seconds);

  // Everything after the gates.
  TapVerdict routeEvent(EventType type, InputEvent& event);
  // Dispatch stages (each returns whether the dispatch ended, with the verdict in `verdict`).
  TapVerdict wheelRoute(InputEvent& event);
  bool gestureStage(EventType type, const InputEvent& event, TapVerdict& verdict);
  bool dialStage(EventType type, const InputEvent& event, TapVerdict& verdict);
  TapVerdict pointerMoveRoute(InputEvent& event);
  TapVerdict buttonRoute(EventType type, InputEvent& event);
  TapVerdict dragRoute(InputEvent& event);
  TapVerdict keyRoute(const InputEvent& event);
  void releaseSnap();
  void updateKeyCapture();
  void publishObservedOnlyTypes();
  TapVerdict decideOnInputThread(EventType type, InputEvent& event);
  // Runs `fn` now on the main thread, else queues it there (what the GUI must do).
  void onMain(std::function<void()> fn);

  SettingsStore& settings_;
  EventTapLivenessMonitor& liveness_;
  DispatchComponents& components_;
  EngineServices& services_;
  EventTapService& taps_;
  AccessibilityTrust& trust_;
  Workspace& workspace_;
  WindowList& windowList_;
  MainScheduler& main_;
  const Clock& clock_;
  DiagnosticLogger& log_;
  EventTapSafetyHooks safetyHooks_;
  QString ownBundleID_;

  // Read by the input thread.
  std::atomic<bool> isRunning_{false};
  std::atomic<bool> hasAccessibilityPermission_{false};
  bool wasAutoDisabledDueToPermissionLoss_ = false;
  std::shared_ptr<EventTap> eventTap_;
  double lastRevocationTimestamp_ = 0;
  std::vector<double> recentStallTimestamps_;  // media times
  std::vector<WindowInfo> windows_;            // reused by resolveTargetBundleID, under the strand
  ExceptionLookup wheelException_;             // the wheel's target application's, under the strand
};

}  // namespace corvane
