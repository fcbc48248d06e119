#pragma once

#include "model/PointingDevice.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace corvane {

// What diagnostics reads from the engine, the device list and the plugin manager.
// Those components fill in their hooks at start-up; a hook left empty reads as
// "off", "none" or zero. Every hook is called on the main thread.
struct DiagnosticsSources {
  std::function<bool()> engineRunning;
  std::function<bool()> accessibilityGranted;
  std::function<bool()> circuitBreakerTripped;
  std::function<std::optional<QString>()> circuitBreakerReason;
  std::function<std::optional<QDateTime>()> lastTimeoutDate;
  // The accessibility health status as its raw case name ("healthy", "desyncedGhostEntry", …).
  std::function<QString()> accessibilityStatus;
  // The device manager's connected devices, in its order.
  std::function<std::vector<PointingDevice>()> connectedDevices;
  std::function<int()> installedPluginCount;
  std::function<int()> enabledPluginCount;

  // The process-wide hooks, wired by the application at start-up.
  static DiagnosticsSources& shared();

  // A hook's answer, or `fallback` when it is not wired.
  template <typename T>
  static T read(const std::function<T()>& hook, T fallback) {
    return hook ? hook() : fallback;
  }
};

}  // namespace corvane
