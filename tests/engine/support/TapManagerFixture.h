/*
 * Runs an EventTapManager on simulated services and answers its safety hooks from a small
 * SafetyStandIn. Time-outs reported through the hooks are counted over a sliding window; enough of
 * them trip the breaker, which posts a task that turns the engine setting off and stops the
 * manager. This state sits in the harness, so makeManager() can replace the manager while
 * settings, log, time-outs and a tripped breaker carry over.
 */
#pragma once
// An event-tap manager on the simulated desktop with recording components and
// services, a diagnostic log of its own, and a stand-in for the safety watchdog
// that counts time-outs and trips the breaker the way the watchdog does.

#include "engine/EventTapLivenessMonitor.h"
#include "engine/EventTapManager.h"
#include "engine/support/RecordingDispatchComponents.h"
#include "engine/support/RecordingEngineServices.h"
#include "model/DiagnosticLogger.h"
#include "model/SettingsStore.h"
#include "platform/sim/SimPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace corvane::testing {

struct SafetyStandIn {
  std::vector<double> timeouts;
  bool tripped = false;
  std::vector<QString> reasons;
  int healthChecks = 0;
};

struct TapManagerHarness {
  TapManagerHarness() {
    sim.simDisplays().setDisplays({SimDisplays::make(1, QRectF(0, 0, 1600, 1000))});
    makeManager();
  }

  void makeManager() {
    // Destroys the old manager before the next is constructed; assigning alone would have both
    // alive on the same platform for a moment.
    manager.reset();
    manager = std::make_unique<EventTapManager>(sim, settings, liveness, components, EngineServices::shared(),
                                                &log);
    EventTapSafetyHooks& hooks = manager->safetyHooks();
    hooks.recordTimeout = [this] {
      const double now = sim.clock().now();
      // Exactly 5.0 seconds still counts: time-outs at 0, 2 and 5 trip the breaker, while with 0,
      // 2 and 5.5 the first is dropped and two remain.
      std::erase_if(safety.timeouts, [now](double at) { return now - at > 5.0; });
      safety.timeouts.push_back(now);
      if (safety.timeouts.size() >= 3) {
        tripBreaker(QStringLiteral("Event tap timed out 3 times in 5s. Paused to prevent mouse stalling."));
        return false;
      }
      return true;
    };
    hooks.tripCircuitBreaker = [this](const QString& reason) { tripBreaker(reason); };
    hooks.isCircuitBreakerTripped = [this] { return safety.tripped; };
    hooks.checkHealth = [this] { ++safety.healthChecks; };
  }

  void tripBreaker(const QString& reason) {
    // While tripped, further trips are ignored, so their reasons are not added.
    if (safety.tripped) return;
    safety.tripped = true;
    safety.reasons.push_back(reason);
    // tripped is already true here, but the manager stops only when the scheduler runs this task,
    // which acts on whichever manager is current by then.
    sim.mainScheduler().post([this] {
      settings.isEnabled.set(false);
      manager->stop();
    });
  }

  SimEventTapService& taps() { return sim.simEventTaps(); }
  std::shared_ptr<SimEventTap> tap() { return taps().lastTap(); }

  // The messages of the log's entries, in order.
  std::vector<std::string> logMessages() const {
    std::vector<std::string> out;
    for (const DiagnosticLogEntry& e : log.entries()) out.push_back(e.message.toStdString());
    return out;
  }
  bool logged(const std::string& message) const {
    const auto all = logMessages();
    return std::find(all.begin(), all.end(), message) != all.end();
  }

  SimPlatform sim;
  UserDefaults defaults;
  SettingsStore settings{defaults, sim};
  DiagnosticLogger log;
  EventTapLivenessMonitor liveness{sim, nullptr, &log};
  RecordingEngineServices fakes;
  EngineCallLog& calls = fakes.log;
  RecordingDispatchComponents components{fakes.log};
  SafetyStandIn safety;
  // Declared last, so it is destroyed before the members it was built with.
  std::unique_ptr<EventTapManager> manager;
};

class TapManagerFixture : public ::testing::Test, public TapManagerHarness {};

}  // namespace corvane::testing
