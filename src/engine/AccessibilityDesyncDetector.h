#pragma once

#include "engine/AccessibilityHealthStatus.h"
#include "platform/MainScheduler.h"

#include <QDateTime>
#include <QMetaObject>
#include <QObject>

#include <functional>
#include <optional>
#include <vector>

namespace corvane {

class AccessibilityHelper;
class Clock;
class DiagnosticLogger;
class EventTapControl;
class EventTapSafetyWatchdog;
class SettingsStore;
struct EngineServices;

// Tells a healthy engine from a permission never given, one lost after an
// earlier grant, one the system shows as granted while refusing taps (a ghost
// entry) and an engine paused by the safety breaker; and runs the guided
// one-click repair. Main thread only.
class AccessibilityDesyncDetector : public QObject {
  Q_OBJECT
 public:
  static inline const QString ghostEntryReason =
      QStringLiteral("The input devices look accessible, but opening them for an event tap failed");
  static inline const QString lostPermissionReason =
      QStringLiteral("Permission was previously granted but lost or desynced following an update");
  static inline const QString defaultBreakerReason = QStringLiteral("Repeated event tap timeouts");
  static constexpr double pollInterval = 0.8;
  static constexpr double repairTimeout = 60.0;

  struct Dependencies {
    const Clock& clock;
    MainScheduler& main;
    AccessibilityHelper& helper;
    EventTapControl& tap;
    EventTapSafetyWatchdog& watchdog;
    SettingsStore& settings;
    EngineServices& services;
    DiagnosticLogger& log;
  };

  // Checks once and then again each time the application becomes active.
  explicit AccessibilityDesyncDetector(Dependencies deps, QObject* parent = nullptr);
  ~AccessibilityDesyncDetector() override;

  static AccessibilityDesyncDetector& shared();

  const AccessibilityHealthStatus& status() const { return status_; }
  bool isRepairing() const { return isRepairing_; }
  const std::optional<QDateTime>& lastCheckDate() const { return lastCheckDate_; }

  // The only place a status is decided.
  void checkHealth();
  // Resets the breaker and the permission entry, starts the access setup and
  // polls for the permission for 60 s; `completion` runs once when the repair
  // ends. False when no setup could be started: the repair has ended already.
  // A second call while one runs does nothing and never calls its completion.
  bool performOneClickFix(std::function<void()> completion = {});

 signals:
  void statusChanged();
  void isRepairingChanged();
  void lastCheckDateChanged();

 private:
  void startPeriodicMonitoring();
  void pollForReconnection(double timeout, std::function<void(bool)> completion);
  void setStatus(AccessibilityHealthStatus status);
  void setRepairing(bool repairing);

  Dependencies deps_;
  AccessibilityHealthStatus status_ = AccessibilityHealthStatus::checking();
  bool isRepairing_ = false;
  std::optional<QDateTime> lastCheckDate_;
  std::optional<MainScheduler::TaskId> pollTimer_;
  std::vector<QMetaObject::Connection> monitoringObservers_;
};

}  // namespace corvane
