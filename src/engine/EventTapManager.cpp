/*
 * Owns the life of the event tap: creates, enables, tears down and restarts it, and receives its
 * callbacks. An event stamps the liveness heartbeat, takes the engine's strand and gets its
 * verdict from handleEvent. On the input thread the wait for the strand is limited, and an event
 * that cannot get it is deferred. The installed tap changes under the strand, with a raw copy kept
 * for the signal handler. Time-outs, stalls and lost access end in a re-enable, a delayed restart,
 * the circuit breaker or the path that turns the master switch off.
 */
#include "engine/EventTapManager.h"

#include "engine/AccessibilityDesyncDetector.h"
#include "engine/AccessibilityPermissionWatch.h"
#include "engine/DispatchComponents.h"
#include "engine/EngineConsole.h"
#include "engine/EngineServices.h"
#include "engine/EngineStrand.h"
#include "engine/EventTapSafetyWatchdog.h"
#include "engine/SharedDispatchComponents.h"
#include "model/AppNotifications.h"
#include "model/DiagnosticLogger.h"
#include "model/SettingsStore.h"
#include "platform/ApplicationKey.h"
#include "platform/InputSafetyHooks.h"
#include "platform/AccessibilityTrust.h"
#include "platform/Clock.h"
#include "platform/MainScheduler.h"
#include "platform/Platform.h"
#include "platform/WindowList.h"
#include "platform/Workspace.h"

#include <algorithm>
#include <utility>

namespace corvane {

namespace {

const QString kEventTapManagerCategory = QStringLiteral("EventTap");
const QString kOwnBundleIdentifier = QStringLiteral("com.corvane.Corvane");

constexpr EventType kTappedTypes[] = {
    EventType::scrollWheel,       EventType::otherMouseDown,   EventType::otherMouseUp,
    EventType::otherMouseDragged, EventType::rightMouseDown,   EventType::rightMouseUp,
    EventType::rightMouseDragged, EventType::leftMouseDown,    EventType::leftMouseDragged,
    EventType::leftMouseUp,       EventType::mouseMoved,       EventType::keyDown,
};

// Folds the list at compile time, so the build stops when the list and the header's kEventMask
// drift apart. A new event type has to be added to both.
constexpr uint64_t tappedMask() {
  uint64_t mask = 0;
  for (EventType type : kTappedTypes) mask |= eventMaskBit(type);
  return mask;
}
static_assert(tappedMask() == EventTapManager::kEventMask);

// The same twelve types as kTappedTypes at present, so decidesOnInputThread accepts every tapped
// type. Taking a type out here and in the header makes the input thread defer it.
constexpr uint64_t inputThreadMask() {
  uint64_t mask = 0;
  for (EventType type : {EventType::scrollWheel, EventType::otherMouseDown, EventType::otherMouseUp,
                         EventType::otherMouseDragged, EventType::rightMouseDown, EventType::rightMouseUp,
                         EventType::rightMouseDragged, EventType::leftMouseDown, EventType::leftMouseDragged,
                         EventType::leftMouseUp, EventType::mouseMoved, EventType::keyDown})
    mask |= eventMaskBit(type);
  return mask;
}
static_assert(inputThreadMask() == EventTapManager::kInputThreadTypes);

// Half-open like the window server's own hit test: the right and bottom edges belong to the neighbour.
bool contains(const QRectF& rect, QPointF point) {
  // With a window from x = 0 to 100 and a neighbour starting at 100, a point at x = 99.5 is in the
  // first and one at exactly 100 is in the neighbour alone.
  return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() &&
         point.y() < rect.bottom();
}

}  // namespace

// A non-owning copy of eventTap_, since a signal handler can neither wait for the strand nor take
// a reference on a shared_ptr. setEventTap keeps the two in step.
std::atomic<EventTap*> EventTapManager::activeTapForSignalHandler{nullptr};
std::function<void(int64_t)> EventTapManager::onButtonMappingDetected;

// An atomic built on a lock could deadlock when the signal interrupts the very thread that holds
// that lock.
static_assert(std::atomic<EventTap*>::is_always_lock_free);

EventTapManager::EventTapManager(Platform& platform, SettingsStore& settings,
                                 EventTapLivenessMonitor& liveness, DispatchComponents& components,
                                 EngineServices& services, DiagnosticLogger* log, QObject* parent)
    : QObject(parent),
      settings_(settings),
      liveness_(liveness),
      components_(components),
      services_(services),
      taps_(platform.eventTaps()),
      trust_(platform.accessibilityTrust()),
      workspace_(platform.workspace()),
      windowList_(platform.windowList()),
      main_(platform.mainScheduler()),
      clock_(platform.clock()),
      log_(log ? *log : DiagnosticLogger::shared()) {
  // This buffer is filled again for each window lookup of a wheel event; room made here spares
  // that path from growing it.
  windows_.reserve(256);
  recentStallTimestamps_.reserve(8);
  const std::optional<RunningApplication> own = workspace_.runningApplication(workspace_.currentProcessId());
  ownBundleID_ = own && !own->bundleIdentifier.isEmpty() ? own->bundleIdentifier : kOwnBundleIdentifier;
  hasAccessibilityPermission_ = trust_.isProcessTrusted();
  // These are the settings keyCaptureWanted reads. If it comes to depend on another one, that key
  // belongs here too, or the capture stays as it was until the next start.
  for (SettingKey key : {SettingKey::functionKeysEnabled, SettingKey::functionKeyMappingsData,
                         SettingKey::exceptionsData, SettingKey::deviceOverrides})
    settings_.observe(key, this, [this] { updateKeyCapture(); });
  // The switch and the engine never disagree, wherever the switch is changed.
  settings_.observe(SettingKey::isEnabled, this, [this] {
    // Safe to repeat: start() returns when the tap already runs and checks the switch and the
    // access itself, and stop() returns early when there is nothing to take down.
    if (settings_.isEnabled())
      start();
    else
      stop();
  });
  // Both settings enter observedOnlyTypes, so a change has to reach the installed tap without
  // waiting for the next event.
  for (SettingKey key : {SettingKey::cursorControlEnabled, SettingKey::buttonMappingEnabled})
    settings_.observe(key, this, [this] { publishObservedOnlyTypes(); });
  liveness_.setFailureHandler(
      [this](const EventTapLivenessMonitor::Failure& failure) { handleLivenessFailure(failure); });
}

EventTapManager::~EventTapManager() {
  // Unwires this manager alone; a control that someone else has set meanwhile stays in place.
  if (EventTapControl::wiredControl() == this) EventTapControl::setShared(nullptr);
  liveness_.setFailureHandler({});
  // The monitor is detached before the tap is disabled, because it takes a disabled or invalid tap
  // for a revoked permission.
  if (eventTap_) {
    liveness_.detach();
    eventTap_->setEnabled(false);
    // Returns once no call of the input thread is under way.
    eventTap_->invalidate();
    setEventTap(nullptr);
  }
}

EventTapManager& EventTapManager::shared() {
  static EventTapManager manager(Platform::current(), SettingsStore::shared(),
                                 EventTapLivenessMonitor::shared(), SharedDispatchComponents::shared(),
                                 EngineServices::shared());
  // A second static, so the wiring runs once and after the constructor has returned. Setting the
  // shared control comes first in it: with the pointer set, EventTapControl::shared() no longer
  // calls back into this function, which would re-enter a static still being initialised.
  static const bool wired = [] {
    // Every hook looks its component up when called: those components reach
    // back to this manager, which is still being made here.
    EventTapControl::setShared(&manager);
    EventTapSafetyHooks& hooks = manager.safetyHooks();
    hooks.recordTimeout = [] { return EventTapSafetyWatchdog::shared().recordTimeout(); };
    hooks.tripCircuitBreaker = [](const QString& reason) {
      EventTapSafetyWatchdog::shared().tripCircuitBreaker(reason);
    };
    hooks.isCircuitBreakerTripped = [] { return EventTapSafetyWatchdog::shared().isCircuitBreakerTripped(); };
    hooks.checkHealth = [] { AccessibilityDesyncDetector::shared().checkHealth(); };
    hooks.permissionRevoked = [] { AccessibilityPermissionWatch::shared().handleAccessibilityPermissionRevoked(); };
    InputSafetyHooks::setTapDisabler(&EventTapManager::disableTapFromSignalHandler, nullptr);
    // Posted, so the watch is set up from the main loop, when this function has returned and the
    // manager can be looked up normally.
    Platform::current().mainScheduler().post(
        [] { AccessibilityPermissionWatch::shared().setupPermissionWatchdog(); }, &manager);
    return true;
  }();
  Q_UNUSED(wired);
  return manager;
}

// --- state ---

void EventTapManager::setIsRunning(bool running) {
  // The exchange stores the value and yields the old one in a single step, so the signal goes out
  // on a real change and not on a repeated store. The input thread reads this flag too.
  if (isRunning_.exchange(running, std::memory_order_acq_rel) == running) return;
  emit isRunningChanged();
}

void EventTapManager::setHasAccessibilityPermission(bool trusted) {
  if (hasAccessibilityPermission_.exchange(trusted, std::memory_order_acq_rel) == trusted) return;
  emit hasAccessibilityPermissionChanged();
}

void EventTapManager::setWasAutoDisabledDueToPermissionLoss(bool disabled) {
  if (wasAutoDisabledDueToPermissionLoss_ == disabled) return;
  wasAutoDisabledDueToPermissionLoss_ = disabled;
  emit wasAutoDisabledDueToPermissionLossChanged();
}

void EventTapManager::setEventTap(std::shared_ptr<EventTap> tap) {
  // The input thread reads the tap under the strand. The one replaced goes after the step, off it.
  std::shared_ptr<EventTap> previous;
  EngineStrand::run([&] {
    EventTap* old = eventTap_.get();
    // The handler's copy changes first, so it never holds a tap about to be released.
    if (tap) {
      activeTapForSignalHandler.store(tap.get(), std::memory_order_release);
    } else {
      // Clears the handler's copy only if it still points to this manager's tap; a tap published
      // by another manager is left alone. On a mismatch the call overwrites old, which is not used
      // after this.
      activeTapForSignalHandler.compare_exchange_strong(old, nullptr, std::memory_order_acq_rel);
    }
    previous = std::exchange(eventTap_, std::move(tap));
    // A new tap learns its observed-only types here, before start() enables it, so its first move
    // is already treated by the current settings.
    publishObservedOnlyTypes();
  });
}

// The result is a mask of types that need no verdict before they go out; 0 means that each type
// waits for one. With pointer speed off, no gesture and a button held while mapping is off, the
// mask still holds mouseMoved, as the move route then ignores what the held button returns.
uint64_t EventTapManager::observedOnlyTypes() const {
  // A plain move passes unchanged unless pointer speed rescales it, a held mapped button may
  // take it, or a gesture in progress may swallow it; what the move route does besides (the
  // overlays' cursor, stopping a scroll animation) can come after the move went out.
  if (settings_.cursorControlEnabled()) return 0;
  if (!components_.isGestureIdle()) return 0;
  if (components_.isButtonHeld() && settings_.buttonMappingEnabled()) return 0;
  return eventMaskBit(EventType::mouseMoved);
}

void EventTapManager::publishObservedOnlyTypes() {
  // Reached both with the strand already held (from setEventTap and the event paths) and without
  // it (from the settings observers), so this relies on EngineStrand::run being allowed to nest.
  EngineStrand::run([this] {
    if (eventTap_ && eventTap_->isValid()) eventTap_->setObservedOnlyTypes(observedOnlyTypes());
  });
}

void EventTapManager::disableTapFromSignalHandler(void*) noexcept {
  // Runs inside a signal handler, at any point of the interrupted code: no strand, lock,
  // allocation or log here, and the same limits hold for what isValid() and setEnabled() do.
  if (EventTap* tap = activeTapForSignalHandler.load(std::memory_order_acquire); tap && tap->isValid())
    tap->setEnabled(false);
}

void EventTapManager::clearEventTap() {
  setEventTap(nullptr);
}

void EventTapManager::detachLivenessMonitor() {
  liveness_.detach();
}

void EventTapManager::resetAllButtonStates() {
  EngineStrand::run([this] { components_.resetAllButtonStates(); });
}

void EventTapManager::checkHealth() {
  if (safetyHooks_.checkHealth) safetyHooks_.checkHealth();
}

bool EventTapManager::isCircuitBreakerTripped() const {
  // Without a hook the breaker counts as not tripped, so a manager that was never wired still
  // restarts after a stall.
  return safetyHooks_.isCircuitBreakerTripped && safetyHooks_.isCircuitBreakerTripped();
}

void EventTapManager::tripCircuitBreaker(const QString& reason) {
  if (safetyHooks_.tripCircuitBreaker) safetyHooks_.tripCircuitBreaker(reason);
}

// --- key capture ---

bool EventTapManager::keyCaptureWanted(const SettingsStore& settings) {
  auto anyEnabled = [](const std::vector<FunctionKeyMapping>& mappings) {
    return std::any_of(mappings.begin(), mappings.end(), [](const FunctionKeyMapping& m) { return m.isEnabled; });
  };
  if (settings.functionKeysEnabled() && anyEnabled(*settings.functionKeyMappings.shared())) return true;
  // An exception without its own switch inherits the global one, and the global mappings count for
  // it as well. Example: function keys are off globally, one exception turns them on and has no
  // mappings, and one global mapping is enabled: the check above fails, this one returns true.
  for (const AppException& exception : *settings.exceptions.shared())
    if (exception.functionKeysEnabled.value_or(settings.functionKeysEnabled()) &&
        ((exception.functionKeyMappings && anyEnabled(*exception.functionKeyMappings)) ||
         anyEnabled(*settings.functionKeyMappings.shared())))
      return true;
  // Held in a local so that both iterators below come from the same container. A keypad wants the
  // keys whatever the function-key switch says.
  const auto overrides = settings.deviceOverrides();
  return std::any_of(overrides.cbegin(), overrides.cend(), [](const DeviceOverride& o) { return o.mmoKeypadEnabled; });
}

void EventTapManager::updateKeyCapture() {
  taps_.setKeyCaptureWanted(keyCaptureWanted(settings_));
}

// --- start and stop ---

void EventTapManager::start() {
  if (isRunning_) return;
  // Access may have changed since the last look, so it is asked again, and the stored flag is
  // brought up to date even when the switch is off and no tap follows.
  setHasAccessibilityPermission(trust_.isProcessTrusted());
  // A tap that runs with the switch off would hold the mice and pass every event untreated.
  if (!settings_.isEnabled()) return;
  if (!hasAccessibilityPermission_) return;

  // A tap can still be installed while isRunning_ is false. It is taken down first, so that two
  // taps never deliver the same event to this manager.
  if (eventTap_) {
    eventTap_->setEnabled(false);
    eventTap_->invalidate();
    setEventTap(nullptr);
  }

  // The callback holds a bare this, which is why the tap must be invalidated before the manager
  // goes.
  std::shared_ptr<EventTap> tap = taps_.createTap(
      EventTapLocation::hid, TapPlacement::headInsert, TapOptions::active, kEventMask,
      [this](EventType type, InputEvent& event) { return eventTapCallback(this, type, event); });
  // A failed creation is treated as missing access: the flag drops, the event gates stay closed
  // and the health check hears of it. The master switch keeps its value.
  if (!tap) {
    log_.logError(
        kEventTapManagerCategory,
        QStringLiteral("Failed to create event tap. The virtual input device could not be created. Possible "
                       "missing input-device access (/dev/uinput)."));
    engineConsoleLine(
        QStringLiteral("[Corvane] Failed to create event tap. Possible missing input-device access."));
    setHasAccessibilityPermission(false);
    checkHealth();
    return;
  }

  // The order matters from here on. The tap is published and told its input-thread types before it
  // is enabled, so no event arrives half set up. An event that comes before isRunning_ is set
  // simply passes. The monitor is attached after enabling, since it would report a disabled tap as
  // revoked.
  setEventTap(tap);
  tap->setInputThreadTypes(kInputThreadTypes);
  updateKeyCapture();
  tap->setEnabled(true);
  setIsRunning(true);
  // Running again, however it was started: a later access check must not switch it on by itself.
  setWasAutoDisabledDueToPermissionLoss(false);
  liveness_.attach(tap);
  log_.logInfo(kEventTapManagerCategory, QStringLiteral("Core event tap successfully started and attached to runloop."));
  checkHealth();
}

void EventTapManager::stop() {
  // Detached ahead of the early return, so the monitor stops watching even when there is no tap to
  // take down, and before the tap is disabled below.
  liveness_.detach();
  if (!isRunning_ && !eventTap_) return;
  log_.logInfo(kEventTapManagerCategory, QStringLiteral("Core event tap stopped."));
  cleanDanglingTap();
  checkHealth();
  engineConsoleLine(QStringLiteral("[Corvane] Event tap stopped and button states flushed"));
}

void EventTapManager::cleanDanglingTap() {
  if (eventTap_) {
    // An invalid tap gets no further calls, but its pointer is still dropped, which also clears
    // the signal handler's copy.
    if (eventTap_->isValid()) {
      eventTap_->setEnabled(false);
      eventTap_->invalidate();
    }
    setEventTap(nullptr);
  }
  setIsRunning(false);
  // With the tap gone, the releases of held buttons no longer reach the engine; state kept from
  // before would look like a button or gesture still in progress at the next start.
  EngineStrand::run([this] {
    components_.resetAllButtonStates();
    components_.resetGestures();
  });
  // Each service is optional. This runs outside the strand, after the input thread can no longer
  // feed them events from this tap.
  if (services_.edgeSnap) services_.edgeSnap->clearActiveSnapZone();
  if (services_.snapPreview) services_.snapPreview->hide();
  if (services_.windowDial) services_.windowDial->dismiss(false);
  if (services_.radialMenu) services_.radialMenu->dismiss(false);
  if (services_.dropShelf) {
    services_.dropShelf->hideShelf();
    services_.dropShelf->hidePanel();
  }
}

// --- the callback ---

TapVerdict EventTapManager::eventTapCallback(EventTapManager* manager, EventType type, InputEvent& event) {
  if (!manager) return TapVerdict::pass;
  // Stamped on entry, before the strand is asked for: an event that is deferred or passed
  // untreated still shows that the tap delivers.
  manager->liveness_.heartbeat();
  if (!EngineStrand::onMainThread()) return manager->decideOnInputThread(type, event);
  // The notices touch no per-event state.
  switch (type) {
    case EventType::tapDisabledByTimeout:
      return manager->handleTapDisabledByTimeout();
    case EventType::tapDisabledByUserInput:
      return manager->handleTapDisabledByUserInput();
    default:
      break;
  }
  TapVerdict verdict = TapVerdict::pass;
  EngineStrand::run([&] {
    // Leaving the step here keeps the verdict at pass, so input goes on untreated while the engine
    // is stopped or has no access.
    if (!manager->isRunning_ || !manager->hasAccessibilityPermission_) return;
    verdict = manager->handleEvent(type, event);
    // Before the verdict goes back, so the next frame is read under the state this event left.
    manager->publishObservedOnlyTypes();
  });
  return verdict;
}

TapVerdict EventTapManager::decideOnInputThread(EventType type, InputEvent& event) {
  // Only events come here; the disabled notices arrive on the main thread.
  const auto strand = EngineStrand::lockForInput(kStrandWait);
  if (!strand.owns_lock()) return TapVerdict::defer;
  // Passed and not deferred, because a stopped engine has nothing to decide about the event on any
  // thread.
  if (!isRunning_ || !hasAccessibilityPermission_) return TapVerdict::pass;
  if (!decidesOnInputThread(type, event)) return TapVerdict::defer;
  const TapVerdict verdict = handleEvent(type, event);
  publishObservedOnlyTypes();
  return verdict;
}

// On the main thread fn has finished when this returns; from another thread it runs later, and is
// dropped if the manager goes first. It must not capture references to the caller's locals.
void EventTapManager::onMain(std::function<void()> fn) {
  if (EngineStrand::onMainThread())
    fn();
  else
    main_.post(std::move(fn), this);
}

void EventTapManager::disableTapNow() {
  if (eventTap_ && eventTap_->isValid()) eventTap_->setEnabled(false);
}

TapVerdict EventTapManager::handleTapDisabledByTimeout() {
  log_.logWarning(kEventTapManagerCategory,
                  QStringLiteral("The event tap was disabled after a timeout. Checking permissions and "
                                 "watchdog circuit breaker."));
  if (trust_.isProcessTrusted()) {
    // Without a hook every time-out is tolerated. With one, a false answer means no re-enable at
    // all, and the breaker is tripped instead.
    const bool tolerated = !safetyHooks_.recordTimeout || safetyHooks_.recordTimeout();
    if (tolerated) {
      main_.postAfter(
          kTimeoutReenableDelay,
          [this] {
            // Looked at again after the delay, in which the tap may have been stopped, replaced or
            // invalidated. The tap enabled is the one installed now, not necessarily the one that
            // timed out.
            if (!isRunning_ || !eventTap_ || !eventTap_->isValid()) return;
            eventTap_->setEnabled(true);
            log_.logInfo(kEventTapManagerCategory, QStringLiteral("Event tap re-enabled after timeout."));
            // A release that arrived while the tap was off never reached the gesture manager.
            EngineStrand::run([this] { components_.gestureTapReenabled(); });
          },
          this);
    } else {
      main_.post([this] { tripCircuitBreaker(QStringLiteral("Repeated event tap timeouts")); }, this);
    }
  } else {
    log_.logWarning(kEventTapManagerCategory,
                    QStringLiteral("Event tap timed out and process is untrusted or desynced. Tearing "
                                   "down tap immediately."));
    // The tap is switched off at once, while the tear-down is posted, so that the tap is not
    // invalidated from within its own callback.
    disableTapNow();
    main_.post([this] { handleAccessibilityPermissionRevoked(); }, this);
  }
  // A notice is not input, so it is consumed here and nothing is passed on for it.
  return TapVerdict::swallow;
}

TapVerdict EventTapManager::handleTapDisabledByUserInput() {
  log_.logWarning(kEventTapManagerCategory,
                  QStringLiteral("The event tap was disabled by input (device access revoked or user "
                                 "disabled tap). Immediately tearing down tap to prevent input freeze."));
  disableTapNow();
  main_.post([this] { handleAccessibilityPermissionRevoked(); }, this);
  return TapVerdict::swallow;
}

// --- liveness failures ---

void EventTapManager::handleLivenessFailure(const EventTapLivenessMonitor::Failure& failure) {
  const bool trustedOnEntry = trust_.isProcessTrusted();
  // The probe is reached only when both questions about trust were answered yes; one refusal is
  // enough to take the revocation path.
  const bool reconnectable = trustedOnEntry && trust_.isProcessTrusted() && taps_.probe();
  if (failure.kind == EventTapLivenessMonitor::Failure::Kind::permissionRevoked) {
    if (reconnectable) {
      // The access is there after all, so the tap is rebuilt at once and not counted as a stall.
      // The clean-up has to come first: it clears isRunning_, and start() returns immediately
      // while that is set.
      cleanDanglingTap();
      start();
    } else {
      handleAccessibilityPermissionRevoked();
    }
    return;
  }
  if (reconnectable)
    handleStall(failure.seconds);
  else
    handleAccessibilityPermissionRevoked();
}

void EventTapManager::handleStall(double seconds) {
  cleanDanglingTap();
  const double now = clock_.now();
  // Drops stalls older than the window; one exactly kStallRetryWindow old still counts. Spread-out
  // stalls therefore never add up to a trip.
  std::erase_if(recentStallTimestamps_, [now](double at) { return now - at > kStallRetryWindow; });
  recentStallTimestamps_.push_back(now);
  const int count = int(recentStallTimestamps_.size());

  // The current stall is already in the count. With a limit of 2, the first and second stall
  // within the window restart silently and the third trips the breaker; no restart is scheduled
  // then, and the tap stays down.
  if (count > kMaxSilentStallRetries) {
    const QString reason = QString::asprintf("Event tap stalled %d times in %ds (last stall: %.1fs)", count,
                                             int(kStallRetryWindow), seconds);
    log_.logError(kEventTapManagerCategory, QStringLiteral("Circuit breaker tripped: ") + reason);
    tripCircuitBreaker(reason);
    checkHealth();
    return;
  }

  log_.logWarning(
      kEventTapManagerCategory,
      QString::asprintf("Event tap stalled (%.1fs). Performing silent background auto-recovery (%d/%d).",
                        seconds, count, kMaxSilentStallRetries));
  engineConsoleLine(QString::asprintf(
      "[Corvane] Event tap stalled (%.1fs). Silently reconnecting in background...", seconds));
  main_.postAfter(
      kStallRestartDelay,
      [this] {
        // The switch may have been turned off or the breaker tripped during the delay, and a
        // restart would override that.
        if (!settings_.isEnabled() || isCircuitBreakerTripped()) return;
        start();
        // start() returns nothing, so this flag is how a failed attempt is told from a recovery.
        if (!isRunning_) return;
        log_.logInfo(kEventTapManagerCategory,
                     QStringLiteral("Silent auto-recovery succeeded. Core event tap operational."));
        engineConsoleLine(QStringLiteral("[Corvane] Silent auto-recovery succeeded. Event tap restarted."));
      },
      this);
}

// --- the revocation path ---

void EventTapManager::handleAccessibilityPermissionRevoked() {
  // A wired hook takes over the whole revocation; the steps below are for a manager without one.
  if (safetyHooks_.permissionRevoked) {
    safetyHooks_.permissionRevoked();
    return;
  }
  liveness_.detach();
  lastRevocationTimestamp_ = clock_.now();
  emit lastRevocationTimestampChanged();
  // Lowered before the tear-down, so the gates pass any event that still arrives while the tap is
  // being taken apart.
  setHasAccessibilityPermission(false);
  // Nothing is running and the switch is off: a repeated report renews the timestamp and the flag,
  // and does no second clean-up or log entry.
  if (!isRunning_ && !eventTap_ && !settings_.isEnabled()) return;

  log_.logWarning(kEventTapManagerCategory,
                  QStringLiteral("Input device access revoked or desynced while app is running. "
                                 "Disabling app and detaching event tap cleanly to prevent input hang."));
  engineConsoleLine(
      QStringLiteral("[Corvane ⚠️] Input device access lost or desynced. Safely disabling app and "
                     "detaching tap..."));
  cleanDanglingTap();
  if (settings_.isEnabled()) {
    // Marked before the switch changes, so whoever reacts to the switch can already tell why it
    // went off. The observer's stop() then finds the tap gone and returns early.
    setWasAutoDisabledDueToPermissionLoss(true);
    settings_.isEnabled.set(false);
  }
  checkHealth();
  engineConsoleLine(QStringLiteral(
      "[Corvane] Core event tap cleanly detached and app auto-disabled. System reverted 100% to "
      "native input."));
  main_.post(
      [this] {
        // Looked up when the posted task runs, as the window may have been closed or removed
        // since. A hidden window is not brought up for this.
        SettingsWindowService* window = services_.settingsWindow;
        if (!window || !window->isWindowVisible()) return;
        window->setShouldPresentRepairSheet(true);
        window->show(SettingsTab::settings);
        emit AppNotifications::shared().showAccessibilityRepairSheet();
      },
      this);
}

// --- the target application of a wheel event ---

std::optional<QString> EventTapManager::resolveTargetBundleID(QPointF point) {
  // The frontmost application is the answer for every case in which the window under the pointer
  // cannot be found; it stays empty when that application has no key.
  std::optional<QString> front;
  if (std::optional<RunningApplication> app = workspace_.frontmostApplication()) {
    if (QString key = applicationKey(*app); !key.isEmpty()) front = std::move(key);
  }
  // The window lookup is only worth its cost when some application has its own settings.
  if (settings_.exceptions.published()->empty()) return front;
  if (!windowList_.screenCaptureAccess()) return front;
  if (!windowList_.copyOnScreenWindows(windows_)) return front;

  const int32_t ownPid = workspace_.currentProcessId();
  // Our application in front does not make the wheel ours: it reaches the window under the
  // pointer, whose owner may never become frontmost (xeyes takes no focus). Only a list that shows
  // none of our windows (our native Wayland windows beside XWayland's) cannot tell whether one of
  // ours is under the pointer: then it is taken to be.
  if (front && *front == ownBundleID_ &&
      std::none_of(windows_.begin(), windows_.end(),
                   [ownPid](const WindowInfo& w) { return w.ownerPid == ownPid; }))
    return front;
  // The first window that contains the point decides, so the list has to run from front to back.
  // Entries without bounds or a valid owner cannot be matched and are skipped.
  for (const WindowInfo& window : windows_) {
    if (!window.bounds || !window.ownerPid || *window.ownerPid <= 0 || !contains(*window.bounds, point))
      continue;
    if (*window.ownerPid == ownPid) return ownBundleID_;
    // The window's own application, known by the same key its settings are stored under, whether
    // or not it has a desktop entry: another application's settings never apply over it.
    if (std::optional<RunningApplication> owner = workspace_.runningApplication(*window.ownerPid)) {
      if (QString key = applicationKey(*owner); !key.isEmpty()) return key;
    }
  }
  return front;
}

}  // namespace corvane
