/*
 * Builds the safety parts around one SimPlatform and joins them by callbacks, so that a change in
 * trust or in the tap can be followed through to a health check. The helper and the watchdog exist
 * from the start; the detector and the watch are made only when a test asks, and until then the
 * callbacks that would run the detector skip it.
 */
#pragma once
// The safety layers on the simulated desktop: the accessibility helper, the
// safety watchdog, the health detector and the permission watch, wired to a
// recording tap control, recording engine services, an in-memory store and a
// log of their own.

#include "engine/AccessibilityDesyncDetector.h"
#include "engine/AccessibilityHelper.h"
#include "engine/AccessibilityPermissionWatch.h"
#include "engine/EventTapSafetyWatchdog.h"
#include "engine/support/FakeEventTapControl.h"
#include "engine/support/RecordingEngineServices.h"
#include "model/DiagnosticLogger.h"
#include "model/SettingsStore.h"
#include "model/UserDefaults.h"
#include "platform/sim/SimPlatform.h"

#include <gtest/gtest.h>

#include <memory>

namespace corvane::testing {

class SafetyFixture : public ::testing::Test {
 public:
  SafetyFixture() {
    helper.setEventTapControl(&tap);
    tap.afterStartOrStop = [this] {
      if (detector) detector->checkHealth();
    };
  }

  // Made on first use, so a test can set trust and taps up first.
  AccessibilityDesyncDetector& makeDetector() {
    if (!detector)
      detector = std::make_unique<AccessibilityDesyncDetector>(AccessibilityDesyncDetector::Dependencies{
          sim.clock(), sim.mainScheduler(), helper, tap, watchdog, settings, EngineServices::shared(), log});
    return *detector;
  }
  AccessibilityPermissionWatch& makeWatch() {
    // The watch is built with *detector, so the detector has to exist first.
    makeDetector();
    if (!watch)
      watch = std::make_unique<AccessibilityPermissionWatch>(AccessibilityPermissionWatch::Dependencies{
          sim.clock(), sim.mainScheduler(), sim.permissionNotifications(), sim.workspace(), tap, helper,
          watchdog, *detector, settings, EngineServices::shared(), log});
    return *watch;
  }

  void setTrusted(bool trusted) { sim.simAccessibilityTrust().setTrusted(trusted); }
  int logCount(DiagnosticLogLevel level, const QString& category) const {
    int n = 0;
    for (const DiagnosticLogEntry& e : log.entries())
      if (e.level == level && e.category == category) ++n;
    return n;
  }
  bool logged(const QString& message) const {
    for (const DiagnosticLogEntry& e : log.entries())
      if (e.message == message) return true;
    return false;
  }

  SimPlatform sim;
  UserDefaults defaults;
  SettingsStore settings{defaults, sim};
  DiagnosticLogger log{[this] { return sim.clock().currentDate(); }};
  // Declared before watchdog, whose initialiser passes EngineServices::shared(), so the fakes are
  // in place by then.
  RecordingEngineServices fakes;
  FakeEventTapControl tap{sim};
  int terminations = 0;
  // The last callback only counts, so the test process goes on running and the test reads
  // terminations.
  AccessibilityHelper helper{
      sim.accessibilityTrust(),  sim.eventTaps(), sim.systemTools(),
      sim.mainScheduler(),       defaults,        QStringLiteral("com.corvane.Corvane"),
      [this] { ++terminations; }};
  int healthChecks = 0;
  EventTapSafetyWatchdog watchdog{{sim.clock(), sim.mainScheduler(), sim.powerEvents(), tap, helper, settings,
                                   EngineServices::shared(), log, [this] {
                                     // Counted even while detector is null, so a test can see the
                                     // watchdog's requests without making a detector.
                                     ++healthChecks;
                                     if (detector) detector->checkHealth();
                                   }}};
  // Declared after everything they are built with, so they are destroyed first, the watch before
  // the detector it was given.
  std::unique_ptr<AccessibilityDesyncDetector> detector;
  std::unique_ptr<AccessibilityPermissionWatch> watch;
};

}  // namespace corvane::testing
