#pragma once

#include <QObject>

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
  // The last known Accessibility trust.
  virtual bool hasAccessibilityPermission() const = 0;
  // The health check says the permission is reported granted but events are blocked.
  virtual bool isAccessibilityDesynced() const = 0;
  // The safety watchdog's circuit breaker has tripped.
  virtual bool isCircuitBreakerTripped() const = 0;

  // Starts the tap when it is not running and the permission is there.
  virtual void start() = 0;
  virtual void stop() = 0;
  // Opens the system's permission settings and starts the engine once trusted.
  virtual void requestAccessibilityPermission() = 0;
  // The guided repair of a desynced permission.
  virtual void performOneClickFix() = 0;
  // Clears the tripped breaker (does not restart the tap).
  virtual void resetCircuitBreaker() = 0;

 signals:
  void changed();
};

}  // namespace corvane
