/*
 * Works out one health status for input access and runs the guided repair when that access is
 * broken. checkHealth asks the breaker, then the trust check, then the tap itself, and the first
 * decisive answer becomes the status. performOneClickFix clears the breaker and the tap, starts
 * the access setup and hands over to pollForReconnection, whose repeating task restarts the tap or
 * gives up. Each way a repair can end passes through checkHealth again, so the final status comes
 * from a fresh look and not from the repair's own belief.
 */
#include "engine/AccessibilityDesyncDetector.h"

#include "engine/AccessibilityHelper.h"
#include "engine/EngineConsole.h"
#include "engine/EngineServices.h"
#include "engine/EventTapControl.h"
#include "engine/EventTapSafetyWatchdog.h"
#include "model/AppNotifications.h"
#include "model/DiagnosticLogger.h"
#include "model/SettingsStore.h"
#include "platform/Clock.h"
#include "platform/EventTapService.h"
#include "platform/Platform.h"

#include <QGuiApplication>

namespace corvane {

namespace {

const QString kAccessibilityDesyncDetectorCategory = QStringLiteral("Permissions");

}  // namespace

// The first check runs before anyone can connect to the signals, so its result has to be read from
// status().
AccessibilityDesyncDetector::AccessibilityDesyncDetector(Dependencies deps, QObject* parent)
    : QObject(parent), deps_(deps) {
  checkHealth();
  startPeriodicMonitoring();
}

// Cancelling the poll drops a running repair without calling its completion.
AccessibilityDesyncDetector::~AccessibilityDesyncDetector() {
  if (pollTimer_) deps_.main.cancel(*pollTimer_);
  for (const QMetaObject::Connection& observer : monitoringObservers_) disconnect(observer);
}

AccessibilityDesyncDetector& AccessibilityDesyncDetector::shared() {
  static AccessibilityDesyncDetector detector(
      {Platform::current().clock(), Platform::current().mainScheduler(), AccessibilityHelper::shared(),
       EventTapControl::shared(), EventTapSafetyWatchdog::shared(), SettingsStore::shared(),
       EngineServices::shared(), DiagnosticLogger::shared()});
  return detector;
}

void AccessibilityDesyncDetector::startPeriodicMonitoring() {
  monitoringObservers_.clear();
  // Under a plain QCoreApplication the cast gives null and no observer is added; checks then come
  // only from construction, repairs and outside callers.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    monitoringObservers_.push_back(
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
          if (state == Qt::ApplicationActive) checkHealth();
        }));
  }
}

// Equality covers the reason too, so a ghost entry that turns into a lost permission still emits
// although the kind is unchanged.
void AccessibilityDesyncDetector::setStatus(AccessibilityHealthStatus status) {
  if (status == status_) return;
  status_ = std::move(status);
  emit statusChanged();
}

// Kept apart from the status because a check on activation during a repair can replace the
// repairing status while the repair is still running.
void AccessibilityDesyncDetector::setRepairing(bool repairing) {
  if (repairing == isRepairing_) return;
  isRepairing_ = repairing;
  emit isRepairingChanged();
}

void AccessibilityDesyncDetector::checkHealth() {
  const QDateTime now = deps_.clock.currentDate();
  // An empty optional differs from every date, so the first check emits as well.
  if (lastCheckDate_ != now) {
    lastCheckDate_ = now;
    emit lastCheckDateChanged();
  }

  // The breaker is asked first and ends the check: while it is tripped, neither a missing
  // permission nor a refused tap is reported.
  if (deps_.watchdog.isCircuitBreakerTripped()) {
    setStatus(AccessibilityHealthStatus::trippedSafetyBreaker(
        deps_.watchdog.circuitBreakerReason().value_or(defaultBreakerReason)));
    return;
  }

  if (deps_.helper.isAccessibilityEnabled()) {
    // A running tap that is valid and enabled proves access, so no probe is made for it.
    if (deps_.tap.isRunning()) {
      const std::shared_ptr<EventTap> tap = deps_.tap.eventTap();
      if (tap && tap->isValid() && tap->isEnabled()) {
        setStatus(AccessibilityHealthStatus::healthy());
        return;
      }
    }
    // Reached when the engine has no usable tap of its own. The forced probe asks the system
    // directly, which separates a stopped engine, still healthy, from a permission that exists in
    // name only.
    if (deps_.helper.canCreateProbeTap(true)) {
      setStatus(AccessibilityHealthStatus::healthy());
      return;
    }
    setStatus(AccessibilityHealthStatus::desyncedGhostEntry(ghostEntryReason));
    deps_.log.logError(kAccessibilityDesyncDetectorCategory,
                       QStringLiteral("Input access desynced (ghost permission): ") + ghostEntryReason);
    if (DiagnosticsService* diagnostics = deps_.services.diagnostics)
      diagnostics->recordIssue(QStringLiteral("Input Access Desynced"), ghostEntryReason,
                               std::nullopt, std::nullopt);
    return;
  }

  // The flag is written by isAccessibilityEnabled on its first trusted answer, so it tells a lost
  // permission from one never given.
  if (deps_.helper.hasHadPermissionBefore()) {
    setStatus(AccessibilityHealthStatus::desyncedGhostEntry(lostPermissionReason));
    deps_.log.logError(kAccessibilityDesyncDetectorCategory, lostPermissionReason);
  } else {
    setStatus(AccessibilityHealthStatus::notGranted());
  }
}

bool AccessibilityDesyncDetector::performOneClickFix(std::function<void()> completion) {
  if (isRepairing_) return true;
  setRepairing(true);
  setStatus(AccessibilityHealthStatus::repairing());
  deps_.log.logInfo(kAccessibilityDesyncDetectorCategory,
                    QStringLiteral("Starting Guided One-Click Input Access Fix..."));
  engineConsoleLine(QStringLiteral("[Corvane] Starting Guided One-Click Input Access Fix..."));

  // A breaker left tripped would decide every later checkHealth, and the repair could never end in
  // a healthy status that lasts.
  deps_.watchdog.resetCircuitBreaker();
  deps_.tap.stop();
  deps_.tap.resetAllButtonStates();
  // A failed reset is not reported: the poll below decides.
  deps_.helper.resetTCCEntry(std::nullopt);
  // Nothing to reset waits on Linux, so the setup starts at once; when nothing could be started
  // there is nobody to confirm anything and the repair ends now, not a minute later.
  if (!deps_.helper.openAccessibilitySettings()) {
    // The repair is marked as ended before the check, so receivers of statusChanged already see
    // isRepairing() as false, and the completion runs last with both values settled.
    setRepairing(false);
    checkHealth();
    deps_.log.logWarning(kAccessibilityDesyncDetectorCategory,
                         QStringLiteral("One-Click Fix could not start the input access setup."));
    engineConsoleLine(QStringLiteral("[Corvane] One-click fix: no input access setup could be started."));
    if (completion) completion();
    return false;
  }

  // Runs after either outcome of the poll. The check replaces the status the poll set, so a tap
  // that failed to start can still show up here.
  pollForReconnection(repairTimeout, [this, completion = std::move(completion)](bool success) {
    setRepairing(false);
    checkHealth();
    if (success)
      deps_.log.logInfo(kAccessibilityDesyncDetectorCategory,
                        QStringLiteral("One-Click Fix succeeded: Input access reconnected."));
    else
      deps_.log.logWarning(
          kAccessibilityDesyncDetectorCategory, QStringLiteral("One-Click Fix poll timed out: Waiting for the user to grant access."));
    if (completion) completion();
  });
  return true;
}

void AccessibilityDesyncDetector::pollForReconnection(double timeout, std::function<void(bool)> completion) {
  const double start = deps_.clock.now();
  // One id is kept, so an earlier poll is stopped first; otherwise it would run on with nothing
  // left to cancel it.
  if (pollTimer_) deps_.main.cancel(*pollTimer_);
  // The task runs only while this detector exists, so it needs no liveness check.
  pollTimer_ = deps_.main.repeatEvery(
      pollInterval,
      [this, start, timeout, completion = std::move(completion)] {
        // Trust alone is not enough, as a ghost entry also looks trusted; a tap must be possible
        // too. Unforced, the test accepts a working engine tap without a probe.
        if (deps_.helper.isAccessibilityEnabled() && deps_.helper.canCreateProbeTap(false)) {
          // The id is cleared before anything else runs, so a repair started from the completion
          // does not cancel a finished task.
          deps_.main.cancel(*pollTimer_);
          pollTimer_.reset();
          engineConsoleLine(
              QStringLiteral("[Corvane] One-click fix successful! Reconnecting core event engine..."));
          // The engine is switched on whatever the switch said before. Clearing the flag keeps the
          // permission watch from later taking a user's own switching off for a permission loss.
          deps_.settings.isEnabled.set(true);
          deps_.tap.setWasAutoDisabledDueToPermissionLoss(false);
          deps_.tap.start();
          setStatus(AccessibilityHealthStatus::healthy());
          // The window service is looked up when the task runs, not now, and may be null by then.
          deps_.main.post(
              [this] {
                if (SettingsWindowService* window = deps_.services.settingsWindow)
                  window->setShouldPresentRepairSheet(false);
                emit AppNotifications::shared().dismissAccessibilityRepairSheet();
              },
              this);
          completion(true);
          return;
        }
        // The limit itself still counts as in time: with ticks exactly 0.8 s apart, the 75th falls
        // on 60.0 s and goes on, and the 76th at 60.8 s ends the poll.
        if (deps_.clock.now() - start > timeout) {
          deps_.main.cancel(*pollTimer_);
          pollTimer_.reset();
          engineConsoleLine(QStringLiteral("[Corvane] One-click fix polling timed out."));
          checkHealth();
          completion(false);
        }
      },
      this);
}

}  // namespace corvane
