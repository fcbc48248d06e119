#include "engine/EventTapLivenessMonitor.h"

#include "engine/EngineConsole.h"
#include "engine/TerminationSignalRelay.h"
#include "model/DiagnosticLogger.h"
#include "platform/AccessibilityTrust.h"
#include "platform/Clock.h"
#include "platform/EventTapService.h"
#include "platform/InputIdle.h"
#include "platform/MainScheduler.h"
#include "platform/Platform.h"
#include "platform/SessionInfo.h"
#include "platform/WorkQueue.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvane {

namespace {
const QString kEventTapLivenessMonitorCategory = QStringLiteral("LivenessMonitor");

// Pointer input only: key presses alone never count as the user waiting on the tap.
constexpr EventType kPointerTypes[] = {
    EventType::mouseMoved,     EventType::leftMouseDragged, EventType::leftMouseUp,
    EventType::rightMouseDown, EventType::rightMouseUp,     EventType::rightMouseDragged,
    EventType::otherMouseDown, EventType::otherMouseUp,     EventType::otherMouseDragged,
    EventType::scrollWheel,
};
}  // namespace

QString EventTapLivenessMonitor::Failure::toString() const {
  if (kind == Kind::tapStalled) return QStringLiteral("tapStalled(seconds: %1)").arg(seconds);
  return QStringLiteral("permissionRevoked");
}

EventTapLivenessMonitor::EventTapLivenessMonitor(Platform& platform, std::unique_ptr<WorkQueue> queue,
                                                 DiagnosticLogger* log, double tickInterval)
    : clock_(platform.clock()),
      main_(platform.mainScheduler()),
      trust_(platform.accessibilityTrust()),
      idle_(platform.inputIdle()),
      session_(platform.sessionInfo()),
      log_(log ? *log : DiagnosticLogger::shared()),
      tickInterval_(tickInterval),
      queue_(queue ? std::move(queue) : platform.makeWorkQueue(QStringLiteral("com.corvane.tap-liveness"))) {}

EventTapLivenessMonitor::~EventTapLivenessMonitor() {
  {
    std::lock_guard lock(mutex_);
    state_.dead = true;
  }
  // Drops waiting ticks and waits for a running one; the queue itself stays
  // reachable for that tick until the members go.
  queue_->shutdown();
}

EventTapLivenessMonitor& EventTapLivenessMonitor::shared() {
  static EventTapLivenessMonitor monitor(Platform::current());
  return monitor;
}

void EventTapLivenessMonitor::setFailureHandler(FailureHandler handler) {
  failureHandler_ = std::move(handler);
}

uint64_t EventTapLivenessMonitor::uptimeNanos() const {
  const double seconds = clock_.now();
  return seconds > 0 ? uint64_t(seconds * 1e9) : 0;
}

void EventTapLivenessMonitor::attach(std::shared_ptr<EventTap> tap) {
  {
    std::lock_guard lock(mutex_);
    state_.tap = std::move(tap);
    // A fresh tap gets the full threshold before it can lag.
    lastCallbackUptimeNanos_.store(uptimeNanos(), std::memory_order_release);
  }
  queue_->async([this] { startTimerOnQueue(); });
}

void EventTapLivenessMonitor::detach() {
  std::shared_ptr<EventTap> released;
  {
    std::lock_guard lock(mutex_);
    released = std::move(state_.tap);
    state_.tap.reset();
  }
  queue_->async([this] { stopTimerOnQueue(); });
}

void EventTapLivenessMonitor::heartbeat() {
  // The input thread's every event: no lock another thread could hold it up on.
  lastCallbackUptimeNanos_.store(uptimeNanos(), std::memory_order_release);
}

bool EventTapLivenessMonitor::isAttached() const {
  std::lock_guard lock(mutex_);
  return state_.tap != nullptr;
}

uint64_t EventTapLivenessMonitor::lastCallbackUptimeNanos() const {
  return lastCallbackUptimeNanos_.load(std::memory_order_acquire);
}

uint64_t EventTapLivenessMonitor::tickCount() const {
  return ticks_.load(std::memory_order_acquire);
}

void EventTapLivenessMonitor::startTimerOnQueue() {
  stopTimerOnQueue();
  consecutiveStallTicks_ = 0;
  scheduleTickOnQueue(tickInterval_);
}

void EventTapLivenessMonitor::stopTimerOnQueue() {
  consecutiveStallTicks_ = 0;
  if (timer_ != 0) queue_->cancel(timer_);
  timer_ = 0;
}

void EventTapLivenessMonitor::scheduleTickOnQueue(double seconds) {
  if (timer_ != 0) queue_->cancel(timer_);
  timerDelay_ = seconds;
  timer_ = queue_->asyncAfter(seconds, [this] {
    timer_ = 0;
    if (evaluate()) scheduleTickOnQueue(nextTickDelay());
  });
}

double EventTapLivenessMonitor::nextTickDelay() const {
  if (consecutiveStallTicks_ > 0) return tickInterval_;
  const uint64_t now = uptimeNanos();
  const uint64_t last = lastCallbackUptimeNanos_.load(std::memory_order_acquire);
  const double gap = now > last ? double(now - last) / 1e9 : 0.0;
  if (gap < kQuietTickInterval || pointerIdleSeconds() < kQuietTickInterval)
    return tickInterval_;
  // Scaled with the tick, for tests that shorten it.
  return tickInterval_ * (kQuietTickInterval / kTickInterval);
}

bool EventTapLivenessMonitor::evaluate() {
  ticks_.fetch_add(1, std::memory_order_acq_rel);
  std::shared_ptr<EventTap> tap;
  {
    std::lock_guard lock(mutex_);
    if (state_.dead) return false;
    tap = state_.tap;
  }
  const uint64_t last = lastCallbackUptimeNanos_.load(std::memory_order_acquire);
  // Nothing to watch, or the process is ending: the signal's handler switched the tap off and
  // the main thread detaches it on its way out.
  if (!tap || TerminationSignalRelay::ending()) {
    stopTimerOnQueue();
    return false;
  }
  const uint64_t now = uptimeNanos();
  // The handler counts the signal before it switches the tap off: a tap found off or gone is
  // asked about the ending again, or a signal between the check above and here looks like a
  // revoked permission.
  const auto revoked = [&] {
    if (TerminationSignalRelay::ending())
      stopTimerOnQueue();
    else
      fail(Failure::permissionRevoked(), tap);
    return false;
  };
  if (!tap->isValid() || !trust_.isProcessTrusted()) return revoked();
  if (!tap->isEnabled()) {
    // Off for a time-out: its owner enables it again, or takes it down, once its thread has heard
    // of it, however late a busy machine lets that thread run. Input runs native meanwhile, and
    // nothing was revoked.
    if (tap->isTimedOut()) {
      consecutiveStallTicks_ = 0;
      return true;
    }
    return revoked();
  }
  const double gap = now > last ? double(now - last) / 1e9 : 0.0;
  if (gap <= kStallThreshold) {
    consecutiveStallTicks_ = 0;
    return true;
  }
  const double lag = gap - pointerIdleSeconds();
  if (lag > kStallThreshold && isSessionActiveAndUnlocked()) {
    if (++consecutiveStallTicks_ >= kStallTicksToFail) {
      consecutiveStallTicks_ = 0;
      fail(Failure::tapStalled(lag), tap);
      return false;
    }
  } else {
    consecutiveStallTicks_ = 0;
  }
  return true;
}

double EventTapLivenessMonitor::pointerIdleSeconds() const {
  double idle = std::numeric_limits<double>::infinity();
  for (EventType type : kPointerTypes) idle = std::min(idle, idle_.secondsSinceLastEvent(type));
  return idle;
}

bool EventTapLivenessMonitor::isSessionActiveAndUnlocked() const {
  const std::optional<SessionState> session = session_.currentSession();
  if (!session) return true;
  if (session->onConsole.has_value() && !*session->onConsole) return false;
  if (session->screenLocked.has_value()) return !*session->screenLocked;
  return true;
}

void EventTapLivenessMonitor::fail(const Failure& failure, const std::shared_ptr<EventTap>& tap) {
  if (tap->isValid()) tap->setEnabled(false);
  {
    std::lock_guard lock(mutex_);
    // A tap attached meanwhile is not this one's to drop.
    if (state_.tap == tap) state_.tap.reset();
  }
  stopTimerOnQueue();
  const QString text = failure.toString();
  log_.logError(kEventTapLivenessMonitorCategory, QStringLiteral("Event tap force-detached off-main: ") + text);
  engineConsoleLine(QStringLiteral("[Corvane Liveness ⚠️] Event tap force-detached: ") + text);
  main_.post(
      [this, failure] {
        if (failureHandler_) failureHandler_(failure);
      },
      &context_);
}

}  // namespace corvane
