#pragma once

#include "platform/InputEvent.h"

#include <cstdint>
#include <optional>

namespace corvane {

class HidSystem;
class Platform;
class SettingsStore;
class Workspace;

// Pointer speed: rescales the deltas of every pointer move by the speed and the
// acceleration curve (the frontmost application's where its exception sets
// them), and pushes the acceleration setting to the system.
// Main thread.
class CursorController {
 public:
  CursorController(SettingsStore& settings, Platform& platform);
  static CursorController& shared();

  // Changes the event's delta fields in place and returns the same event.
  InputEvent& handleMouseMoved(InputEvent& event);
  // Pushes the global acceleration (or "off") to the system's pointer setting. Returns the value
  // the system took, none when nothing was changed (the setting is not settable here, the write
  // failed, or the acceleration is not a number), so the caller can say what happened.
  std::optional<int64_t> applySystemSettings();

  // The deltas after speed and acceleration; false when the settings give no
  // usable result (NaN), in which case the deltas are left alone.
  static bool scaleDeltas(double& dx, double& dy, double speed, double acceleration,
                          bool disableAcceleration);
  // 16.16 fixed point, −1 for "off"; absent when the acceleration is not a number.
  static std::optional<int64_t> systemAccelerationValue(double acceleration, bool disableAcceleration);

 private:
  SettingsStore& settings_;
  HidSystem& hid_;
  const Workspace& workspace_;
};

}  // namespace corvane
