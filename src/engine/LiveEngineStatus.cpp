/*
 * Presents the event tap manager, the accessibility helper, the permission watch and, once
 * attached, the watchdog and health check as one status object. Queries read through to those
 * parts and nothing is cached here. The parts' change signals are folded into one changed(), which
 * does not say what changed, so a listener reads again whatever it shows. Until attachSafety() has
 * run, what depends on the two late parts gives a neutral answer or does nothing.
 */
#include "engine/LiveEngineStatus.h"

#include "engine/AccessibilityDesyncDetector.h"
#include "engine/AccessibilityHelper.h"
#include "engine/AccessibilityPermissionWatch.h"
#include "engine/EventTapManager.h"
#include "engine/EventTapSafetyWatchdog.h"
#include "model/SettingsStore.h"

namespace corvane {

// The tap manager and the helper are held by reference, so both must outlive this object.
LiveEngineStatus::LiveEngineStatus(Dependencies deps, QObject* parent) : EngineStatus(parent), deps_(deps) {
  connect(&deps_.tap, &EventTapManager::isRunningChanged, this, &EngineStatus::changed);
  connect(&deps_.tap, &EventTapManager::hasAccessibilityPermissionChanged, this, &EngineStatus::changed);
  connect(&deps_.tap, &EventTapManager::wasAutoDisabledDueToPermissionLossChanged, this,
          &EngineStatus::changed);
}

void LiveEngineStatus::attachSafety(EventTapSafetyWatchdog& watchdog, AccessibilityDesyncDetector& detector) {
  // The first attachment stands. Connecting the same parts again would emit changed() twice for
  // each of their changes.
  if (watchdog_) return;
  watchdog_ = &watchdog;
  detector_ = &detector;
  connect(watchdog_, &EventTapSafetyWatchdog::circuitBreakerChanged, this, &EngineStatus::changed);
  connect(detector_, &AccessibilityDesyncDetector::statusChanged, this, &EngineStatus::changed);
  connect(detector_, &AccessibilityDesyncDetector::isRepairingChanged, this, &EngineStatus::changed);
  // The real status may differ from the fallback answers given so far, and neither part need
  // signal at this moment.
  emit changed();
}

bool LiveEngineStatus::isRunning() const {
  return deps_.tap.isRunning();
}
bool LiveEngineStatus::hasAccessibilityPermission() const {
  return deps_.tap.hasAccessibilityPermission();
}
// Rests on healthStatus(), so it is false while no health check is attached and the status reads
// as checking.
bool LiveEngineStatus::isAccessibilityDesynced() const {
  return healthStatus().kind() == AccessibilityHealthStatus::Kind::desyncedGhostEntry;
}
bool LiveEngineStatus::isCircuitBreakerTripped() const {
  return watchdog_ && watchdog_->isCircuitBreakerTripped();
}
AccessibilityHealthStatus LiveEngineStatus::healthStatus() const {
  return detector_ ? detector_->status() : AccessibilityHealthStatus::checking();
}
bool LiveEngineStatus::isRepairing() const {
  return detector_ && detector_->isRepairing();
}
bool LiveEngineStatus::wasAutoDisabledDueToPermissionLoss() const {
  return deps_.tap.wasAutoDisabledDueToPermissionLoss();
}
bool LiveEngineStatus::isAccessibilityEnabled() const {
  return deps_.helper.isAccessibilityEnabled();
}
bool LiveEngineStatus::canCreateProbeTap() const {
  return deps_.helper.canCreateProbeTap(true);
}

QString LiveEngineStatus::accessGrantDescription() const {
  return deps_.helper.accessGrantDescription();
}

void LiveEngineStatus::start() {
  // The switch goes with the engine: the engine treats events exactly while both are on.
  deps_.tap.settings().isEnabled.set(true);
  deps_.tap.start();
}
void LiveEngineStatus::stop() {
  // The switch goes off before the tap stops, so code that reads the setting during the stop
  // already finds it off.
  deps_.tap.settings().isEnabled.set(false);
  deps_.tap.stop();
}
void LiveEngineStatus::refreshAccessibilityPermission() {
  // hasAccessibilityPermission() returns the value stored in the tap manager, while
  // isAccessibilityEnabled() asks the helper. This call copies the second into the first, and
  // until then the two can disagree.
  deps_.tap.setHasAccessibilityPermission(deps_.helper.isAccessibilityEnabled());
}
void LiveEngineStatus::clearAutoDisabledDueToPermissionLoss() {
  deps_.tap.setWasAutoDisabledDueToPermissionLoss(false);
}

bool LiveEngineStatus::requestAccessibilityPermission(QObject* requester, std::function<void()> granted) {
  // The watch is obtained through a function on each request, so constructing this object does not
  // create it. An empty deps_.watch would throw std::bad_function_call here.
  return deps_.watch().requestAccessibilityPermission(requester, std::move(granted));
}
void LiveEngineStatus::waitForAccessibilityPermission(QObject* requester, double interval,
                                                      std::function<void()> granted) {
  deps_.watch().waitForAccessibilityPermission(requester, interval, std::move(granted));
}

void LiveEngineStatus::checkHealth() {
  if (detector_) detector_->checkHealth();
}
bool LiveEngineStatus::performOneClickFix(std::function<void()> completion) {
  // With no health check attached no repair is begun: the result is true and completion is not
  // called.
  return !detector_ || detector_->performOneClickFix(std::move(completion));
}
void LiveEngineStatus::resetCircuitBreaker() {
  if (watchdog_) watchdog_->resetCircuitBreaker();
}
void LiveEngineStatus::relaunchApp() {
  deps_.helper.relaunchApp();
}

}  // namespace corvane
