#pragma once

#include "engine/AccessibilityHealthStatus.h"

#include <QObject>

#include <functional>

namespace corvane {

// What the settings window shows of the input engine and the few things it asks the engine to
// do. The engine implements it and wires it at start-up; views never hold engine state.
// Main thread only. `changed` fires after any of the readable values changed.
class EngineStatus : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~EngineStatus() override = default;

  // The event tap is installed and enabled.
  virtual bool isRunning() const = 0;
  // The last known Accessibility trust (on Linux: access to the input devices).
  virtual bool hasAccessibilityPermission() const = 0;
  // The health check says the permission is reported granted but events are blocked.
  virtual bool isAccessibilityDesynced() const = 0;
  // The safety watchdog's circuit breaker has tripped.
  virtual bool isCircuitBreakerTripped() const = 0;
  // The health check's latest finding (`repairing` while a one-click fix runs).
  virtual AccessibilityHealthStatus healthStatus() const = 0;
  // A one-click fix is running.
  virtual bool isRepairing() const = 0;
  // The engine switched the master switch off itself because the permission went away.
  virtual bool wasAutoDisabledDueToPermissionLoss() const = 0;

  // Asks the system now, without a prompt, whether the process is trusted.
  virtual bool isAccessibilityEnabled() const = 0;
  // Whether the system accepts an event tap right now: a real probe, made and removed at once.
  // False without trust.
  virtual bool canCreateProbeTap() const = 0;
  // What requestAccessibilityPermission grants, in the system's words; empty when it says nothing.
  virtual QString accessGrantDescription() const = 0;

  // Turns the master switch on and starts the tap when it is not running and the permission is
  // there: the engine treats events exactly while the switch is on and the tap runs.
  virtual void start() = 0;
  // Turns the master switch off and stops the tap.
  virtual void stop() = 0;
  // Sets the permission flag from a fresh trust check.
  virtual void refreshAccessibilityPermission() = 0;
  // Clears the flag that the engine switched itself off (observers hear only of a change).
  virtual void clearAutoDisabledDueToPermissionLoss() = 0;

  // The process's one permission request: opens the place where the permission is granted, then
  // waits for it as waitForAccessibilityPermission does. Every press joins the same wait. False
  // when there was nothing to open (the user has to grant it by hand).
  virtual bool requestAccessibilityPermission(QObject* requester, std::function<void()> granted = {}) = 0;
  // Waits for the permission without opening anything: one poll for the whole process checks
  // the trust every `interval` seconds (the shortest any waiter asked for); on the first trusted
  // check the engine takes the permission and starts, and `granted` runs on a later turn. The wait
  // ends when trust arrives or `requester` is destroyed.
  virtual void waitForAccessibilityPermission(QObject* requester, double interval,
                                              std::function<void()> granted) = 0;

  // Recomputes the health status now.
  virtual void checkHealth() = 0;
  // The guided repair: resets the breaker and the permission, runs the grant and polls for up
  // to a minute; `completion` runs once when it ends. Nothing while one runs (and no completion).
  // False when no access setup could be started: the repair has ended (its completion ran).
  virtual bool performOneClickFix(std::function<void()> completion = {}) = 0;
  // Clears the tripped breaker (does not restart the tap).
  virtual void resetCircuitBreaker() = 0;
  // Starts a new instance shortly after this one has quit, and quits.
  virtual void relaunchApp() = 0;

 signals:
  void changed();
};

}  // namespace corvane
