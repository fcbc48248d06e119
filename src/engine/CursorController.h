#pragma once

#include "model/ExceptionLookup.h"
#include "platform/InputEvent.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace corvane {

class HidSystem;
class MainScheduler;
class Platform;
class WorkQueue;
class SettingsStore;
class Workspace;

// Pointer speed: rescales the deltas of every pointer move by the speed and the
// acceleration curve (the frontmost application's where its exception sets
// them), and pushes the acceleration setting to the system.
// Main thread; the push to the system runs on a queue of its own.
class CursorController {
 public:
  CursorController(SettingsStore& settings, Platform& platform);
  ~CursorController();
  static CursorController& shared();

  // Changes the event's delta fields in place and returns the same event.
  InputEvent& handleMouseMoved(InputEvent& event);
  // Pushes the global acceleration (or "off") to the system's pointer setting. Returns the value
  // the system took, none when nothing was changed (the setting is not settable here, the write
  // failed, or the acceleration is not a number), so the caller can say what happened.
  // Blocks while the system's tool runs (up to seconds): never on the UI thread.
  std::optional<int64_t> applySystemSettings();
  // The same push off the calling thread: the settings are read now, the system is written on the
  // controller's queue, and `done` gets the result on the main thread unless `context` is gone.
  void applySystemSettingsInBackground(const QObject* context, std::function<void(std::optional<int64_t>)> done);

  // The deltas after speed and acceleration; false when the settings give no
  // usable result (NaN), in which case the deltas are left alone.
  static bool scaleDeltas(double& dx, double& dy, double speed, double acceleration,
                          bool disableAcceleration);
  // 16.16 fixed point, −1 for "off"; absent when the acceleration is not a number.
  static std::optional<int64_t> systemAccelerationValue(double acceleration, bool disableAcceleration);

 private:
  std::optional<int64_t> push(std::optional<int64_t> value);

  SettingsStore& settings_;
  Platform& platform_;
  HidSystem& hid_;
  const Workspace& workspace_;
  ExceptionLookup exception_;  // under the engine's strand, like every move
  std::unique_ptr<WorkQueue> systemQueue_;  // made on the first background push
};

}  // namespace corvane
