/*
 * Keeps one process-wide pointer to the control the safety layers use, and a fallback without a
 * tap for the time when none is wired. The pointer is not owned here, so whoever sets it must
 * clear it before the object goes.
 */
#include "engine/EventTapControl.h"

#include "engine/EventTapManager.h"

#include "platform/EventTapService.h"

namespace corvane {

namespace {

// Until the tap manager is wired there is no tap to start or stop.
class UnwiredEventTapControl : public EventTapControl {
 public:
  bool isRunning() const override { return false; }
  std::shared_ptr<EventTap> eventTap() const override { return nullptr; }
  void start() override {}
  void stop() override {}
  void cleanDanglingTap() override {}
  void clearEventTap() override {}
  bool hasAccessibilityPermission() const override { return hasPermission_; }
  void setHasAccessibilityPermission(bool trusted) override { hasPermission_ = trusted; }
  bool wasAutoDisabledDueToPermissionLoss() const override { return autoDisabled_; }
  void setWasAutoDisabledDueToPermissionLoss(bool value) override { autoDisabled_ = value; }
  void detachLivenessMonitor() override {}
  void resetAllButtonStates() override {}

 private:
  bool hasPermission_ = false;
  bool autoDisabled_ = false;
};

EventTapControl*& wired() {
  static EventTapControl* control = nullptr;
  return control;
}

}  // namespace

EventTapControl& EventTapControl::shared() {
  // The shared tap manager wires itself in when it is made.
  if (!wired()) EventTapManager::shared();
  static UnwiredEventTapControl unwired;
  // Read a second time because making the manager sets the pointer. It can still be null: after
  // setShared(nullptr) an existing manager does not wire itself in again, and callers get the
  // fallback.
  EventTapControl* control = wired();
  return control ? *control : unwired;
}

EventTapControl* EventTapControl::wiredControl() {
  return wired();
}

void EventTapControl::setShared(EventTapControl* control) {
  wired() = control;
}

}  // namespace corvane
