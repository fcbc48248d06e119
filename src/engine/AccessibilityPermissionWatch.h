#pragma once

#include "engine/PermissionRequestPoll.h"
#include "platform/MainScheduler.h"

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <optional>
#include <vector>

namespace corvane {

class AccessibilityDesyncDetector;
class AccessibilityHelper;
class Clock;
class DiagnosticLogger;
class EventTapControl;
class EventTapSafetyWatchdog;
class PermissionNotifications;
class SettingsStore;
class Workspace;
struct EngineServices;

// Keeps the event tap in step with the input-access permission: the system's
// access-change notifications and application activations lead to one liveness
// check, and so does a 2 s timer, but only where the system announces nothing.
// A permission lost while the engine is engaged detaches the tap, switches the
// engine off and asks for the repair sheet; a permission that comes back
// restarts it (and switches it back on when the engine had switched itself
// off). Main thread only.
class AccessibilityPermissionWatch : public QObject {
  Q_OBJECT
 public:
  static constexpr double timerInterval = 2.0;
  static constexpr double restartQuietPeriod = 2.0;
  static constexpr double requestPollInterval = 1.0;

  struct Dependencies {
    const Clock& clock;
    MainScheduler& main;
    PermissionNotifications& notifications;
    Workspace& workspace;
    EventTapControl& tap;
    AccessibilityHelper& helper;
    EventTapSafetyWatchdog& watchdog;
    AccessibilityDesyncDetector& detector;
    SettingsStore& settings;
    EngineServices& services;
    DiagnosticLogger& log;
  };

  explicit AccessibilityPermissionWatch(Dependencies deps, QObject* parent = nullptr);
  ~AccessibilityPermissionWatch() override;

  // The watch of the engine's tap, on the current platform.
  static AccessibilityPermissionWatch& shared();

  // Sets up the notification observers (and the timer where there are no notifications), once.
  void setupPermissionWatchdog();
  bool isWatching() const { return watching_; }
  // The periodic check runs (only when the system announces no access changes).
  bool isTimerRunning() const { return permissionWatchdogTimer_.has_value(); }
  // forceProbe: true for notifications (a real probe tap), false for the timer
  // (a running, valid and enabled tap is proof enough).
  void checkPermissionLiveness(bool forceProbe);
  // Detaches the tap and, when the engine was engaged, switches it off and asks
  // for the repair sheet.
  void handleAccessibilityPermissionRevoked();
  // The process's one permission request: opens the place where input access is granted, then
  // waits for it (see waitForAccessibilityPermission). Pressing again joins the same wait. False
  // when there is no such place to open.
  bool requestAccessibilityPermission(QObject* requester = nullptr, std::function<void()> granted = {});
  // Waits for the permission without opening anything: the one poll checks the trust every
  // `interval` seconds (the shortest any waiter asked for); on the first trusted check the tap
  // takes the permission and starts, and `granted` runs on a later turn. The wait ends when trust
  // arrives or `requester` is destroyed; a null requester waits until trust arrives.
  void waitForAccessibilityPermission(QObject* requester, double interval,
                                      std::function<void()> granted = {});
  const PermissionRequestPoll& requestPoll() const { return requestPoll_; }

  // Media time of the last revocation; absent before the first.
  std::optional<double> lastRevocationTimestamp() const { return lastRevocationTimestamp_; }

 signals:
  void lastRevocationTimestampChanged();

 private:
  // Access is back and the tap is not running: switches the engine back on when it had switched
  // itself off, starts it when the switch is on, and leaves it alone when the user switched it off.
  void resumeAfterAccessReturned();
  // Access that returned within the quiet period after a revocation is checked again once the
  // period is over: no announcement may come then.
  void checkAgainAfterQuietPeriod();

  Dependencies deps_;
  std::optional<double> lastRevocationTimestamp_;
  bool watching_ = false;
  std::optional<MainScheduler::TaskId> permissionWatchdogTimer_;
  std::optional<MainScheduler::TaskId> quietPeriodCheck_;
  PermissionRequestPoll requestPoll_;
  std::vector<QMetaObject::Connection> workspaceObservers_;
};

}  // namespace corvane
