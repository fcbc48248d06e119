/*
 * Follows the input-access permission while the program runs, taking the tap down when access goes
 * and bringing it back when access returns. Change notices, activations and a fallback timer all
 * lead to checkPermissionLiveness, which picks handleAccessibilityPermissionRevoked or
 * resumeAfterAccessReturned by whether the tap runs. The time of the last revocation holds back a
 * restart for a quiet period, and a flag on the tap control remembers that the switch was turned
 * off by a loss and not by the user. Explicit requests for access wait on requestPoll_ instead.
 */
#include "engine/AccessibilityPermissionWatch.h"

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
#include "platform/PermissionNotifications.h"
#include "platform/Platform.h"
#include "platform/Workspace.h"

#include <QGuiApplication>

#include <algorithm>

namespace corvane {

namespace {

const QString kAccessibilityPermissionWatchCategory = QStringLiteral("EventTap");

}  // namespace

AccessibilityPermissionWatch::AccessibilityPermissionWatch(Dependencies deps, QObject* parent)
    : QObject(parent),
      deps_(deps),
      requestPoll_(
          deps.main, [this] { return deps_.helper.isAccessibilityEnabled(); },
          [this] {
            deps_.tap.setHasAccessibilityPermission(true);
            // This path resumes directly, without the quiet period and the forced probe that
            // checkPermissionLiveness applies.
            if (!deps_.tap.isRunning()) resumeAfterAccessReturned();
          }) {
  // Access changes are announced: waiting for one needs no quick timer.
  requestPoll_.follow(deps_.notifications);
}

// Both tasks call into this object, so they must not outlive it.
AccessibilityPermissionWatch::~AccessibilityPermissionWatch() {
  if (permissionWatchdogTimer_) deps_.main.cancel(*permissionWatchdogTimer_);
  if (quietPeriodCheck_) deps_.main.cancel(*quietPeriodCheck_);
  for (const QMetaObject::Connection& observer : workspaceObservers_) disconnect(observer);
}

AccessibilityPermissionWatch& AccessibilityPermissionWatch::shared() {
  static AccessibilityPermissionWatch watch({Platform::current().clock(), Platform::current().mainScheduler(),
                                             Platform::current().permissionNotifications(),
                                             Platform::current().workspace(), EventTapControl::shared(),
                                             AccessibilityHelper::shared(), EventTapSafetyWatchdog::shared(),
                                             AccessibilityDesyncDetector::shared(), SettingsStore::shared(),
                                             EngineServices::shared(), DiagnosticLogger::shared()});
  return watch;
}

void AccessibilityPermissionWatch::setupPermissionWatchdog() {
  // A second setup would connect the handlers twice and run each check twice.
  if (watching_) return;
  watching_ = true;
  // Handlers are bound to this object, so none runs once it is gone.
  connect(&deps_.notifications, &PermissionNotifications::accessMayHaveChanged, this,
          [this] { checkPermissionLiveness(true); });
  // Announced changes need no timer: an idle program then never wakes for the permission. While
  // the tap runs its liveness monitor checks the trust off the main thread besides.
  if (!deps_.notifications.isWatching()) {
    deps_.log.logWarning(kAccessibilityPermissionWatchCategory,
                         QStringLiteral("Failed to register for input-access change notifications"));
    // The timer asks without forcing a probe, so a working tap costs little on each tick; the
    // event handlers force one, as something may just have changed.
    permissionWatchdogTimer_ = deps_.main.repeatEvery(
        timerInterval, [this] { checkPermissionLiveness(false); }, this);
  }
  workspaceObservers_.push_back(connect(&deps_.workspace, &Workspace::applicationActivated, this,
                                        [this] { checkPermissionLiveness(true); }));
  // Without a GUI application the cast gives null, and this source of checks is left out.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    workspaceObservers_.push_back(
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
          if (state == Qt::ApplicationActive) checkPermissionLiveness(true);
        }));
  }
}

// With the tap running, this looks for a loss; with it stopped, for a return. The tap control
// learns the current trust in both cases.
void AccessibilityPermissionWatch::checkPermissionLiveness(bool forceProbe) {
  const bool trusted = deps_.helper.isAccessibilityEnabled();
  deps_.tap.setHasAccessibilityPermission(trusted);

  if (deps_.tap.isRunning()) {
    if (!trusted) {
      // Lost trust and a refused probe are treated alike, because a tap the system no longer
      // accepts is of no use even if the permission still looks granted.
      handleAccessibilityPermissionRevoked();
    } else if (!deps_.helper.canCreateProbeTap(forceProbe)) {
      deps_.log.logWarning(kAccessibilityPermissionWatchCategory, QStringLiteral("Permission revocation or ghost state detected during "
                                                     "liveness check (probe tap failed). Detaching."));
      handleAccessibilityPermissionRevoked();
    }
    return;
  }

  // Not running: restart only after a quiet period since the last revocation,
  // and only when the system really accepts a tap again.
  if (!trusted) return;
  // The end of the period still counts as quiet. Without a revocation on record there is nothing
  // to wait for and the restart goes on at once.
  if (lastRevocationTimestamp_ && deps_.clock.now() - *lastRevocationTimestamp_ <= restartQuietPeriod) {
    // Where changes are announced no timer runs, so without this planned check a grant given
    // within the quiet period could go unnoticed until the next event.
    checkAgainAfterQuietPeriod();
    return;
  }
  // No tap is running to serve as proof, and trust may be a ghost entry, so a real probe decides.
  if (!deps_.helper.canCreateProbeTap(true)) return;
  resumeAfterAccessReturned();
}

void AccessibilityPermissionWatch::checkAgainAfterQuietPeriod() {
  // One pending check is enough; further calls during the quiet period neither add another nor
  // move it.
  if (quietPeriodCheck_ || !lastRevocationTimestamp_) return;
  // Just past the period, as the check above counts its end as still quiet.
  const double wait = *lastRevocationTimestamp_ + restartQuietPeriod - deps_.clock.now() + 0.05;
  // The clock is read again after the caller's test, so the period may have just ended; the lower
  // bound keeps the delay positive. One second into a period of P seconds, the wait is P - 1 +
  // 0.05.
  quietPeriodCheck_ = deps_.main.postAfter(
      std::max(0.05, wait),
      [this] {
        // Cleared before the check, because a newer revocation may have restarted the quiet period
        // and the check must then be able to plan another.
        quietPeriodCheck_.reset();
        checkPermissionLiveness(true);
      },
      this);
}

// Restarts the engine in two cases: the switch was turned off by a permission loss, or it is still
// on with no tap running. A tripped breaker blocks both, so returning access does not override
// that pause.
void AccessibilityPermissionWatch::resumeAfterAccessReturned() {
  const bool tripped = deps_.watchdog.isCircuitBreakerTripped();
  if (deps_.tap.wasAutoDisabledDueToPermissionLoss() && !tripped) {
    deps_.log.logInfo(kAccessibilityPermissionWatchCategory,
                      QStringLiteral("Input device access restored by user. Automatically "
                                     "re-enabling Corvane and starting engine."));
    engineConsoleLine(QStringLiteral("[Corvane] Permission restored. Auto-re-enabling engine..."));
    // Left set, the flag would make the next return of access switch the engine on again even
    // after the user had turned it off.
    deps_.tap.setWasAutoDisabledDueToPermissionLoss(false);
    deps_.settings.isEnabled.set(true);
    deps_.tap.start();
    emit AppNotifications::shared().accessibilityPermissionRestored();
    // Posted to run later, with the window service looked up at that time and allowed to be null.
    deps_.main.post(
        [this] {
          if (SettingsWindowService* window = deps_.services.settingsWindow)
            window->setShouldPresentRepairSheet(false);
          emit AppNotifications::shared().dismissAccessibilityRepairSheet();
        },
        this);
    return;
  }
  if (deps_.settings.isEnabled() && !tripped) {
    deps_.log.logInfo(kAccessibilityPermissionWatchCategory,
                      QStringLiteral("Input device access restored while app is running. "
                                     "Automatically restarting event tap."));
    engineConsoleLine(QStringLiteral("[Corvane] Input device access restored. Auto-starting event tap..."));
    deps_.tap.start();
    emit AppNotifications::shared().accessibilityPermissionRestored();
  }
  // With the switch off by the user's choice nothing starts.
}

// Takes the engine down after a loss of access and records what resumeAfterAccessReturned needs to
// undo it.
void AccessibilityPermissionWatch::handleAccessibilityPermissionRevoked() {
  deps_.tap.detachLivenessMonitor();
  // Noted before the early return below, so each revocation starts the quiet period anew, even
  // when there is nothing to detach.
  lastRevocationTimestamp_ = deps_.clock.now();
  emit lastRevocationTimestampChanged();
  deps_.tap.setHasAccessibilityPermission(false);
  // Nothing is left to take down only when no tap runs, no tap object remains and the switch is
  // off.
  if (!deps_.tap.isRunning() && !deps_.tap.eventTap() && !deps_.settings.isEnabled()) return;

  deps_.log.logWarning(kAccessibilityPermissionWatchCategory,
                       QStringLiteral("Input device access revoked or desynced while app is "
                                      "running. Disabling app and detaching event tap cleanly to "
                                      "prevent input hang."));
  engineConsoleLine(
      QStringLiteral("[Corvane ⚠️] Input device access lost or desynced. Safely disabling app and "
                     "detaching tap..."));
  deps_.tap.cleanDanglingTap();
  // The flag is set only if the switch was on. Someone who had turned the engine off does not find
  // it on when access comes back.
  if (deps_.settings.isEnabled()) {
    deps_.tap.setWasAutoDisabledDueToPermissionLoss(true);
    deps_.settings.isEnabled.set(false);
  }
  // Comes after the tap cleanup and the switch change, so the check looks at the state the
  // revocation leaves behind.
  deps_.detector.checkHealth();
  engineConsoleLine(QStringLiteral(
      "[Corvane] Core event tap cleanly detached and app auto-disabled. System reverted 100% to native mouse "
      "input."));
  deps_.main.post(
      [this] {
        SettingsWindowService* window = deps_.services.settingsWindow;
        // A missing or hidden window is left alone: the repair sheet appears only where the user
        // already has the window open.
        if (!window || !window->isWindowVisible()) return;
        window->setShouldPresentRepairSheet(true);
        window->show(SettingsTab::settings);
        emit AppNotifications::shared().showAccessibilityRepairSheet();
      },
      this);
}

// Waits for the permission even when nothing could be opened, as access can also be granted by
// other means; the result tells only whether the setup was opened.
bool AccessibilityPermissionWatch::requestAccessibilityPermission(QObject* requester,
                                                                  std::function<void()> granted) {
  const bool opened = deps_.helper.openAccessibilitySettings();
  requestPoll_.wait(requester, requestPollInterval, std::move(granted));
  return opened;
}

// Only waits, at the caller's own interval, and opens nothing.
void AccessibilityPermissionWatch::waitForAccessibilityPermission(QObject* requester, double interval,
                                                                  std::function<void()> granted) {
  requestPoll_.wait(requester, interval, std::move(granted));
}

}  // namespace corvane
