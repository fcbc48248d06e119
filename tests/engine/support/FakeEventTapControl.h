#pragma once
// A recording stand-in for the engine around the event tap: it really makes a
// tap on the simulated input stream (so trust and refusals act as they would),
// and logs every call, e.g. {"start", "stop", "clean", "resetButtons"}.

#include "engine/EventTapControl.h"
#include "platform/sim/SimPlatform.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace corvane::testing {

class FakeEventTapControl : public EventTapControl {
 public:
  explicit FakeEventTapControl(SimPlatform& sim) : sim_(sim) {}

  bool isRunning() const override { return running; }
  std::shared_ptr<EventTap> eventTap() const override { return tap; }
  void start() override {
    calls.push_back("start");
    if (running) return;
    hasPermission = sim_.accessibilityTrust().isProcessTrusted();
    if (!hasPermission) return;
    tap = sim_.eventTaps().createTap(EventTapLocation::hid, TapPlacement::headInsert, TapOptions::active, 0,
                                     [](EventType, InputEvent&) { return TapVerdict::pass; });
    if (!tap) {
      hasPermission = false;
      if (afterStartOrStop) afterStartOrStop();
      return;
    }
    tap->setEnabled(true);
    running = true;
    if (afterStartOrStop) afterStartOrStop();
  }
  void stop() override {
    calls.push_back("stop");
    detachLivenessMonitor();
    if (!running && !tap) return;
    cleanDanglingTap();
    if (afterStartOrStop) afterStartOrStop();
  }
  void cleanDanglingTap() override {
    calls.push_back("clean");
    if (tap) {
      if (tap->isValid()) tap->setEnabled(false);
      tap->invalidate();
      tap.reset();
    }
    running = false;
    resetAllButtonStates();
  }
  void clearEventTap() override {
    calls.push_back("clearTap");
    tap.reset();
  }
  bool hasAccessibilityPermission() const override { return hasPermission; }
  void setHasAccessibilityPermission(bool trusted) override { hasPermission = trusted; }
  bool wasAutoDisabledDueToPermissionLoss() const override { return autoDisabled; }
  void setWasAutoDisabledDueToPermissionLoss(bool value) override { autoDisabled = value; }
  void detachLivenessMonitor() override { calls.push_back("detach"); }
  void resetAllButtonStates() override { calls.push_back("resetButtons"); }

  int count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }

  bool running = false;
  bool hasPermission = true;
  bool autoDisabled = false;
  std::shared_ptr<EventTap> tap;
  std::vector<std::string> calls;
  // The real manager checks health after starting and stopping.
  std::function<void()> afterStartOrStop;

 private:
  SimPlatform& sim_;
};

}  // namespace corvane::testing
