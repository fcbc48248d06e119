/*
 * Guards the user's input against a failing event tap through three cooperating paths.
 * recordTimeout() keeps a sliding window of time-outs and trips the breaker when it fills; the
 * flag and reason change at once, while the switch and the tap follow in a task posted to the main
 * scheduler. Sleep takes the tap down, and wake clears the breaker and posts a delayed restart.
 * The process-ending paths reach the watchdog through one global pointer, so
 * installProcessHandlers() must run before emergencyRestoreToNative() has any effect.
 */
#include "engine/EventTapSafetyWatchdog.h"

#include "engine/AccessibilityDesyncDetector.h"
#include "engine/AccessibilityHelper.h"
#include "engine/EngineConsole.h"
#include "engine/EngineServices.h"
#include "engine/EventTapControl.h"
#include "engine/TerminationSignalRelay.h"
#include "model/DiagnosticLogger.h"
#include "model/SettingsStore.h"
#include "platform/Clock.h"
#include "platform/EventTapService.h"
#include "platform/InputSafetyHooks.h"
#include "platform/MainScheduler.h"
#include "platform/Platform.h"
#include "platform/PowerEvents.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace corvane {

namespace {

const QString kEventTapSafetyWatchdogCategory = QStringLiteral("Watchdog");

std::atomic<EventTapSafetyWatchdog*> gInstalled{nullptr};

bool onMainThread() {
  // Without an application object no thread counts as the main one, so the exception path then
  // leaves the engine alone.
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

// The uncaught-exception path may run on any thread. Only the main thread may
// touch the engine; elsewhere the abort that follows reaches the crash signal
// handler, whose lock-free tap switch-off gives input back.
void restoreFromExceptionPath(void*) {
  if (onMainThread()) EventTapSafetyWatchdog::emergencyRestoreToNative();
}

}  // namespace

EventTapSafetyWatchdog::EventTapSafetyWatchdog(Dependencies deps, QObject* parent)
    : QObject(parent), deps_(std::move(deps)) {
  setupSleepWakeObservers();
}

EventTapSafetyWatchdog::~EventTapSafetyWatchdog() {
  // A failed exchange writes the current value into its first argument, hence the local copy. The
  // pointer is cleared only if it still names this watchdog; one installed later stays registered.
  EventTapSafetyWatchdog* self = this;
  gInstalled.compare_exchange_strong(self, nullptr);
}

EventTapSafetyWatchdog& EventTapSafetyWatchdog::shared() {
  static EventTapSafetyWatchdog* watchdog = [] {
    Platform& platform = Platform::current();
    // Never deleted, so the process-ending paths can still use it while other statics are being
    // destroyed.
    auto* made = new EventTapSafetyWatchdog(
        {platform.clock(), platform.mainScheduler(), platform.powerEvents(), EventTapControl::shared(),
         AccessibilityHelper::shared(), SettingsStore::shared(), EngineServices::shared(),
         DiagnosticLogger::shared(), [] { AccessibilityDesyncDetector::shared().checkHealth(); }});
    made->installProcessHandlers([] {
      if (DiagnosticsService* diagnostics = EngineServices::shared().diagnostics) diagnostics->installCrashCapture();
    });
    return made;
  }();
  return *watchdog;
}

void EventTapSafetyWatchdog::setupSleepWakeObservers() {
  PowerEvents* power = &deps_.power;
  sleepWakeObservers_.push_back(
      connect(power, &PowerEvents::willSleep, this, &EventTapSafetyWatchdog::handleSystemSleep));
  sleepWakeObservers_.push_back(
      connect(power, &PowerEvents::screensDidSleep, this, &EventTapSafetyWatchdog::handleSystemSleep));
  sleepWakeObservers_.push_back(
      connect(power, &PowerEvents::didWake, this, &EventTapSafetyWatchdog::handleSystemWake));
  sleepWakeObservers_.push_back(
      connect(power, &PowerEvents::screensDidWake, this, &EventTapSafetyWatchdog::handleSystemWake));
}

void EventTapSafetyWatchdog::installProcessHandlers(const std::function<void()>& installCrashCapture) {
  // Stored before any handler is installed, because each restore handler looks the watchdog up
  // here and does nothing while it is null.
  gInstalled.store(this, std::memory_order_release);
  if (QCoreApplication* app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, [] { emergencyRestoreToNative(); });
  if (installCrashCapture) installCrashCapture();
  InputSafetyHooks::setNativeInputRestorer(restoreFromExceptionPath, nullptr);
  TerminationSignalRelay::install([] { emergencyRestoreToNative(); });
}

void EventTapSafetyWatchdog::setTripped(bool tripped, std::optional<QString> reason) {
  // A changed reason alone also counts as a change. Both fields are written before the signal goes
  // out, so a slot reads a matching pair.
  if (tripped == isCircuitBreakerTripped_ && reason == circuitBreakerReason_) return;
  isCircuitBreakerTripped_ = tripped;
  circuitBreakerReason_ = std::move(reason);
  emit circuitBreakerChanged();
}

void EventTapSafetyWatchdog::handleSystemSleep() {
  engineConsoleLine(QStringLiteral(
      "[Corvane Safety] Machine entering sleep. Disabling event tap and resetting button states."));
  deps_.tap.stop();
  // A release that comes while the tap is down would go unseen, so no button may stay marked as
  // held.
  deps_.tap.resetAllButtonStates();
}

void EventTapSafetyWatchdog::handleSystemWake() {
  engineConsoleLine(QStringLiteral(
      "[Corvane Safety] Machine woke from sleep. Re-verifying input access and reconnecting engine."));
  // Time-outs from before the sleep must not count towards a trip after it.
  timeoutTimestamps_.clear();
  setTripped(false, std::nullopt);
  deps_.main.postAfter(
      wakeRestartDelay,
      [this] {
        if (deps_.checkHealth) deps_.checkHealth();
        // The master switch is left alone: after a trip the restarted tap
        // passes every event until the user turns it back on.
        if (deps_.helper.isAccessibilityEnabled()) deps_.tap.start();
      },
      this);
}

bool EventTapSafetyWatchdog::recordTimeout() {
  const QDateTime now = deps_.clock.currentDate();
  // The first time-out differs from the empty optional and so signals. Two with the same timestamp
  // signal once but both enter the window.
  if (lastTimeoutDate_ != now) {
    lastTimeoutDate_ = now;
    emit lastTimeoutDateChanged();
  }
  const qint64 windowMs = qint64(timeoutWindowDuration * 1000);
  // A stamp exactly 5000 ms old still counts. Time-outs at 0, 2 and 5 s trip the breaker on the
  // third; with the third at 5.1 s the first is dropped, the count is 2 and the tap may be
  // re-enabled.
  std::erase_if(timeoutTimestamps_, [&](const QDateTime& stamp) { return stamp.msecsTo(now) > windowMs; });
  timeoutTimestamps_.push_back(now);
  const int n = int(timeoutTimestamps_.size());
  if (n >= maxTimeoutsInWindow) {
    // The stamps are kept, so timeoutCount() goes on reporting them until a wake, a reset or a
    // later time-out prunes them.
    tripCircuitBreaker(
        QStringLiteral("Event tap timed out %1 times in %2s. Paused to prevent mouse stalling.")
            .arg(n)
            .arg(int(timeoutWindowDuration)));
    return false;
  }
  const QString message = QStringLiteral("Event tap timeout detected (%1/%2). Cleanly re-enabling...")
                              .arg(n)
                              .arg(maxTimeoutsInWindow);
  deps_.log.logWarning(kEventTapSafetyWatchdogCategory, message);
  engineConsoleLine(QStringLiteral("[Corvane Safety] ") + message);
  return true;
}

void EventTapSafetyWatchdog::tripCircuitBreaker(const QString& reason) {
  // While tripped, further calls keep the first reason and add no log line, report or posted
  // shutdown.
  if (isCircuitBreakerTripped_) return;
  // An empty reason is stored as no reason at all.
  setTripped(true, reason.isEmpty() ? std::nullopt : std::optional<QString>(reason));
  deps_.log.logError(kEventTapSafetyWatchdogCategory, QStringLiteral("Circuit breaker tripped: ") + reason);
  engineConsoleLine(QStringLiteral("[Corvane Safety ⚠️] CIRCUIT BREAKER TRIPPED: ") + reason);
  // The diagnostics service is optional; without it the trip is still logged and carried out.
  if (DiagnosticsService* diagnostics = deps_.services.diagnostics) {
    const QJsonObject details{{QStringLiteral("timeoutCount"), int(timeoutTimestamps_.size())},
                              {QStringLiteral("windowSeconds"), timeoutWindowDuration}};
    diagnostics->recordIssue(QStringLiteral("Safety Circuit Breaker Tripped"), reason, details, std::nullopt);
  }
  deps_.main.post(
      [this] {
        // The switch goes off as well as the tap, so the restart after a wake does not bring event
        // handling back by itself.
        deps_.settings.isEnabled.set(false);
        deps_.tap.stop();
        deps_.tap.resetAllButtonStates();
        if (deps_.checkHealth) deps_.checkHealth();
      },
      this);
}

void EventTapSafetyWatchdog::resetCircuitBreaker() {
  setTripped(false, std::nullopt);
  // Stamps left in the window would let the very next time-out trip the breaker again.
  timeoutTimestamps_.clear();
  deps_.log.logInfo(kEventTapSafetyWatchdogCategory, QStringLiteral("Circuit breaker reset. Ready to restart core event engine."));
  engineConsoleLine(
      QStringLiteral("[Corvane Safety] Circuit breaker reset. Ready to restart core event engine."));
}

void EventTapSafetyWatchdog::restoreToNative() {
  deps_.tap.detachLivenessMonitor();
  // The local shared pointer keeps the tap alive until it has been disabled, invalidated and
  // forgotten. Disabling is tried only on a valid tap, but invalidation and forgetting happen
  // either way.
  if (const std::shared_ptr<EventTap> tap = deps_.tap.eventTap()) {
    if (tap->isValid()) tap->setEnabled(false);
    tap->invalidate();
    deps_.tap.clearEventTap();
  }
  deps_.tap.resetAllButtonStates();
}

void EventTapSafetyWatchdog::emergencyRestoreToNative() {
  // The acquire load pairs with the release store at installation, so a thread that sees the
  // pointer also sees the finished object.
  if (EventTapSafetyWatchdog* watchdog = gInstalled.load(std::memory_order_acquire))
    watchdog->restoreToNative();
}

}  // namespace corvane
