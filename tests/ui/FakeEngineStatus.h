#pragma once

#include "engine/EngineStatus.h"

#include <QStringList>

namespace corvane::test {

// An engine whose state the test sets and whose requests it records.
class FakeEngineStatus : public EngineStatus {
 public:
  bool running = false;
  bool permission = true;
  bool desynced = false;
  bool breakerTripped = false;
  QStringList calls;

  bool isRunning() const override { return running; }
  bool hasAccessibilityPermission() const override { return permission; }
  bool isAccessibilityDesynced() const override { return desynced; }
  bool isCircuitBreakerTripped() const override { return breakerTripped; }

  void start() override {
    calls << QStringLiteral("start");
    if (permission && !running) set(running, true);
  }
  void stop() override {
    calls << QStringLiteral("stop");
    if (running) set(running, false);
  }
  void requestAccessibilityPermission() override {
    calls << QStringLiteral("requestAccessibilityPermission");
  }
  void performOneClickFix() override { calls << QStringLiteral("performOneClickFix"); }
  void resetCircuitBreaker() override {
    calls << QStringLiteral("resetCircuitBreaker");
    set(breakerTripped, false);
  }

  // Changes one value and tells observers, as the engine would.
  void set(bool& field, bool value) {
    field = value;
    emit changed();
  }
};

}  // namespace corvane::test
