#pragma once

#include "engine/EngineStatus.h"
#include "engine/PermissionRequestPoll.h"
#include "platform/MainScheduler.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace corvane::test {

// An engine whose state the test sets and whose requests it records. Given a scheduler, its
// permission requests share the engine's real one-poll wait, checking `isAccessibilityEnabled()`.
class FakeEngineStatus : public EngineStatus {
 public:
  explicit FakeEngineStatus(MainScheduler* scheduler = nullptr) {
    if (scheduler)
      poll = std::make_unique<PermissionRequestPoll>(
          *scheduler, [this] { return isAccessibilityEnabled(); },
          [this] {
            permission = true;
            if (!running) start();
            emit changed();
          });
  }

  bool running = false;
  bool permission = true;
  // What a fresh trust check answers; unset, it follows `permission`.
  std::optional<bool> trusted;
  bool desynced = false;
  bool breakerTripped = false;
  AccessibilityHealthStatus health = AccessibilityHealthStatus::healthy();
  bool repairing = false;
  bool autoDisabled = false;
  bool probeWorks = true;
  // The tap is refused when it should start (the engine then clears its permission flag).
  bool startFails = false;
  // Whether the one-click fix can start the access setup.
  bool repairLaunches = true;
  // Whether a permission request finds a place to open, and what it says it grants.
  bool requestOpens = true;
  QString grantDescription;
  QStringList calls;
  std::function<void()> fixCompletion;
  std::unique_ptr<PermissionRequestPoll> poll;

  bool isRunning() const override { return running; }
  bool hasAccessibilityPermission() const override { return permission; }
  bool isAccessibilityDesynced() const override { return desynced; }
  bool isCircuitBreakerTripped() const override { return breakerTripped; }
  AccessibilityHealthStatus healthStatus() const override { return health; }
  bool isRepairing() const override { return repairing; }
  bool wasAutoDisabledDueToPermissionLoss() const override { return autoDisabled; }
  bool isAccessibilityEnabled() const override { return trusted.value_or(permission); }
  bool canCreateProbeTap() const override { return isAccessibilityEnabled() && probeWorks; }
  QString accessGrantDescription() const override { return grantDescription; }

  void start() override {
    calls << QStringLiteral("start");
    if (running || !permission) return;
    if (startFails) {
      set(permission, false);
      return;
    }
    set(running, true);
  }
  void stop() override {
    calls << QStringLiteral("stop");
    if (running) set(running, false);
  }
  void refreshAccessibilityPermission() override {
    calls << QStringLiteral("refreshAccessibilityPermission");
    if (permission != isAccessibilityEnabled()) set(permission, isAccessibilityEnabled());
  }
  void clearAutoDisabledDueToPermissionLoss() override {
    calls << QStringLiteral("clearAutoDisabled");
    if (autoDisabled) set(autoDisabled, false);
  }
  bool requestAccessibilityPermission(QObject* requester, std::function<void()> granted) override {
    calls << QStringLiteral("requestAccessibilityPermission");
    if (poll) poll->wait(requester, 1.0, std::move(granted));
    return requestOpens;
  }
  void waitForAccessibilityPermission(QObject* requester, double interval,
                                      std::function<void()> granted) override {
    // A wait changes nothing in the engine: it is seen through `poll`, not `calls`.
    if (poll) poll->wait(requester, interval, std::move(granted));
  }
  void checkHealth() override { calls << QStringLiteral("checkHealth"); }
  bool performOneClickFix(std::function<void()> completion) override {
    calls << QStringLiteral("performOneClickFix");
    if (repairing) return true;
    if (!repairLaunches) {
      // Nothing could be started: the repair ends at once.
      health = trusted ? AccessibilityHealthStatus::healthy() : AccessibilityHealthStatus::notGranted();
      if (completion) completion();
      return false;
    }
    repairing = true;
    health = AccessibilityHealthStatus::repairing();
    fixCompletion = std::move(completion);
    emit changed();
    return true;
  }
  void resetCircuitBreaker() override {
    calls << QStringLiteral("resetCircuitBreaker");
    set(breakerTripped, false);
  }
  void relaunchApp() override { calls << QStringLiteral("relaunchApp"); }

  // Ends the running one-click fix as the engine would: with the permission working (the tap
  // restarted) or not, then its completion.
  void finishFix(bool works) {
    repairing = false;
    health = works ? AccessibilityHealthStatus::healthy() : AccessibilityHealthStatus::notGranted();
    if (works) {
      trusted = true;
      permission = true;
      running = true;
    }
    emit changed();
    if (auto completion = std::exchange(fixCompletion, {})) completion();
  }

  // Changes one value and tells observers, as the engine would.
  void set(bool& field, bool value) {
    field = value;
    emit changed();
  }
};

}  // namespace corvane::test
