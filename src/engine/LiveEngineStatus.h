#pragma once

#include "engine/EngineStatus.h"

#include <functional>

namespace corvane {

class AccessibilityDesyncDetector;
class AccessibilityHelper;
class AccessibilityPermissionWatch;
class EventTapManager;
class EventTapSafetyWatchdog;

// The engine as the settings window and the tray see it: the tap manager's state, the health
// check, the safety watchdog and the one permission request of the permission watch. The
// watchdog and the health check join when start-up has made them (attachSafety), so showing
// the engine does not change the order in which its parts are created. Main thread only.
class LiveEngineStatus : public EngineStatus {
  Q_OBJECT
 public:
  struct Dependencies {
    EventTapManager& tap;
    AccessibilityHelper& helper;
    // Made on first use: the watch needs the watchdog and the health check.
    std::function<AccessibilityPermissionWatch&()> watch;
  };

  explicit LiveEngineStatus(Dependencies deps, QObject* parent = nullptr);

  void attachSafety(EventTapSafetyWatchdog& watchdog, AccessibilityDesyncDetector& detector);
  // Absent until start-up made them.
  const EventTapSafetyWatchdog* watchdog() const { return watchdog_; }
  const AccessibilityDesyncDetector* detector() const { return detector_; }

  bool isRunning() const override;
  bool hasAccessibilityPermission() const override;
  bool isAccessibilityDesynced() const override;
  bool isCircuitBreakerTripped() const override;
  AccessibilityHealthStatus healthStatus() const override;
  bool isRepairing() const override;
  bool wasAutoDisabledDueToPermissionLoss() const override;
  bool isAccessibilityEnabled() const override;
  bool canCreateProbeTap() const override;
  QString accessGrantDescription() const override;
  void start() override;
  void stop() override;
  void refreshAccessibilityPermission() override;
  void clearAutoDisabledDueToPermissionLoss() override;
  bool requestAccessibilityPermission(QObject* requester, std::function<void()> granted) override;
  void waitForAccessibilityPermission(QObject* requester, double interval,
                                      std::function<void()> granted) override;
  void checkHealth() override;
  bool performOneClickFix(std::function<void()> completion) override;
  void resetCircuitBreaker() override;
  void relaunchApp() override;

 private:
  Dependencies deps_;
  EventTapSafetyWatchdog* watchdog_ = nullptr;
  AccessibilityDesyncDetector* detector_ = nullptr;
};

}  // namespace corvane
