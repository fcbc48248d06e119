#pragma once

#include <memory>

namespace corvane {

class EventTap;

// What the safety layers (permission watch, health check and repair, safety
// watchdog) need of the engine around the event tap: the tap manager's state
// and switches, the liveness monitor's detach and the button mapper's reset.
// The engine wires the real one at start-up; tests use a recording fake.
// Main thread only.
class EventTapControl {
 public:
  virtual ~EventTapControl() = default;

  // The engine's control as wired at start-up; before that, one without a tap
  // that cannot start.
  static EventTapControl& shared();
  // The caller keeps ownership; nullptr restores the unwired one.
  static void setShared(EventTapControl* control);
  // The wired control, null when none (never makes the shared manager).
  static EventTapControl* wiredControl();

  // The tap is installed, attached and enabled.
  virtual bool isRunning() const = 0;
  // The installed tap (possibly disabled), null when none.
  virtual std::shared_ptr<EventTap> eventTap() const = 0;
  // Starts the tap when not running and trusted; never looks at the master switch.
  virtual void start() = 0;
  // Detaches the liveness monitor and tears the tap down; leaves the switch alone.
  virtual void stop() = 0;
  // Tears the tap down (disable, invalidate, clear) and resets the engine's
  // transient state (held buttons, gestures, overlays, the shelf).
  virtual void cleanDanglingTap() = 0;
  // Forgets the installed tap without any other clean-up (the process is ending).
  virtual void clearEventTap() = 0;

  virtual bool hasAccessibilityPermission() const = 0;
  virtual void setHasAccessibilityPermission(bool trusted) = 0;
  // The engine itself turned the master switch off because the permission went away.
  virtual bool wasAutoDisabledDueToPermissionLoss() const = 0;
  virtual void setWasAutoDisabledDueToPermissionLoss(bool value) = 0;

  virtual void detachLivenessMonitor() = 0;
  virtual void resetAllButtonStates() = 0;
};

}  // namespace corvane
