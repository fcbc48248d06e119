/*
 * Brings the window under the pointer to the front without blocking the caller.
 * raiseWindowUnderCursor filters the request and claims the single raise slot under lock_, then a
 * queue job finds the target process, raises its window through accessibility calls and posts the
 * activation to the main thread. finish() gives the slot back, so at most one job runs at a time,
 * and that job alone uses the windows_ buffer.
 */
#include "engine/WindowRaiser.h"

#include "engine/EngineServices.h"
#include "platform/AccessibilityService.h"
#include "platform/Clock.h"
#include "platform/MainScheduler.h"
#include "platform/Platform.h"
#include "platform/WorkQueue.h"
#include "platform/Workspace.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>

namespace corvane {

namespace {

// False as well when no application object exists, which sends isPointInOwnWindow down its
// atomics-only path.
bool onMainThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

// This application's visible top-level windows (Qt geometry is already global,
// origin top left).
bool ownTopLevelWindowAt(QPointF point) {
  // Without a GUI application there is no window list to ask, so the answer is no.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  for (const QWindow* window : QGuiApplication::topLevelWindows())
    if (window->isVisible() && QRectF(window->frameGeometry()).contains(point)) return true;
  return false;
}

}  // namespace

// A null queue is replaced by one from the platform. An empty ownWindowAt is allowed and leaves
// only the overlays to be tested.
WindowRaiser::WindowRaiser(Platform& platform, EngineServices& services, OwnWindowTest ownWindowAt,
                           std::unique_ptr<WorkQueue> queue)
    : workspace_(platform.workspace()),
      accessibility_(platform.accessibility()),
      windowList_(platform.windowList()),
      main_(platform.mainScheduler()),
      clock_(platform.clock()),
      services_(services),
      ownWindowAt_(std::move(ownWindowAt)),
      queue_(queue ? std::move(queue) : platform.makeWorkQueue(QStringLiteral("com.corvane.windowraiser"))) {
  windows_.reserve(64);
}

WindowRaiser::~WindowRaiser() {
  // Drops waiting jobs and waits for a running one, so no job outlives the members;
  // activations it posted see `alive_` expire with them.
  queue_->shutdown();
}

WindowRaiser& WindowRaiser::shared() {
  static WindowRaiser raiser(Platform::current(), EngineServices::shared(), ownTopLevelWindowAt);
  return raiser;
}

// Takes the lock because the queue job clears the flag on another thread.
bool WindowRaiser::isRaising() const {
  std::lock_guard guard(lock_);
  return isRaising_;
}

double WindowRaiser::lastRaiseTime() const {
  std::lock_guard guard(lock_);
  return lastRaiseTime_;
}

void WindowRaiser::raiseWindowUnderCursor(QPointF point) {
  const int32_t own = workspace_.currentProcessId();
  std::optional<RunningApplication> frontmost = workspace_.frontmostApplication();
  if (frontmost && frontmost->pid == own) return;
  if (isPointInOwnWindow(point)) return;
  {
    // Checking and claiming under one lock keeps two callers from both starting a raise. The
    // interval must be exceeded, not just reached, and it counts from the start of an attempt,
    // even one that finds no target.
    std::lock_guard guard(lock_);
    const double now = clock_.now();
    if (!(now - lastRaiseTime_ > kMinimumInterval) || isRaising_) return;
    lastRaiseTime_ = now;
    isRaising_ = true;
  }
  // Read again: activation may have moved on while the own-window test ran.
  frontmost = workspace_.frontmostApplication();
  const std::optional<int32_t> front = frontmost ? std::optional<int32_t>(frontmost->pid) : std::nullopt;
  std::weak_ptr<Alive> alive = alive_;
  queue_->async([this, alive, point, own, front] {
    if (alive.expired()) return;
    raiseJob(alive, point, own, front);
  });
}

// A visible overlay gives true wherever the point lies; only the final window test looks at the
// point.
bool WindowRaiser::isPointInOwnWindow(QPointF point) const {
  const EngineServices& s = services_;
  if (!onMainThread()) {
    // Off the main thread only what the overlays keep in atomics is asked: the engine leaves the
    // wheel to the main thread while a gesture's trail or a snap drag is under way.
    return (s.radialMenu && s.radialMenu->isVisible()) || (s.windowDial && s.windowDial->isVisible());
  }
  if ((s.gestureTrail && s.gestureTrail->isVisible()) || (s.snapPreview && s.snapPreview->isVisible()) ||
      (s.radialMenu && s.radialMenu->isPanelVisible()) || (s.windowDial && s.windowDial->isPanelVisible()))
    return true;
  return ownWindowAt_ && ownWindowAt_(point);
}

// finish() must run whether or not a target was found: otherwise isRaising_ stays set and every
// later request is turned away.
void WindowRaiser::raiseJob(const std::weak_ptr<Alive>& alive, QPointF point, int32_t own,
                            std::optional<int32_t> front) {
  if (const std::optional<int32_t> target = findTarget(point, own, front)) raise(alive, *target, point, own);
  finish();
}

std::optional<int32_t> WindowRaiser::findTarget(QPointF point, int32_t own, std::optional<int32_t> front) {
  // Refuses this process and the one already in front. With no frontmost application only the
  // first test applies.
  auto acceptable = [&](int32_t pid) -> std::optional<int32_t> {
    if (pid == own || (front && pid == *front)) return std::nullopt;
    return pid;
  };
  if (windowList_.screenCaptureAccess() && windowList_.copyOnScreenWindows(windows_)) {
    for (const WindowInfo& window : windows_) {
      // A window without a layer counts as ordinary.
      if (window.layer && *window.layer != 0) continue;
      if (!window.bounds || !window.bounds->contains(point)) continue;
      if (!window.ownerPid || *window.ownerPid <= 0) continue;
      // The first match settles the answer even when it is refused, so a window behind the
      // frontmost application's own is not raised through it.
      return acceptable(*window.ownerPid);
    }
  }
  // Reached when the window list is unavailable or holds no match at the point.
  const std::optional<AccessibilityElement> element =
      accessibility_.elementAtPoint(point, kAccessibilityTimeout);
  if (!element || element->pid <= 0) return std::nullopt;
  return acceptable(element->pid);
}

void WindowRaiser::raise(const std::weak_ptr<Alive>& alive, int32_t target, QPointF point, int32_t own) {
  const double timeout = kAccessibilityTimeout;
  accessibility_.setFrontmost(target, true, timeout);

  std::optional<AccessibilityElement> window;
  if (const std::optional<QList<AccessibilityElement>> list = accessibility_.windows(target, timeout)) {
    for (const AccessibilityElement& candidate : *list) {
      const QPointF position = accessibility_.position(candidate, timeout).value_or(QPointF());
      const QSizeF size = accessibility_.size(candidate, timeout).value_or(QSizeF());
      if (QRectF(position, size).contains(point)) {
        window = candidate;
        break;
      }
    }
    // With no window at the point the first listed one is taken. An empty list leaves none, and
    // the focused window is asked for only when the list could not be read.
    if (!window && !list->isEmpty()) window = list->first();
  } else {
    window = accessibility_.focusedWindow(target, timeout);
  }
  // Without a usable window these steps are skipped, but the application is still activated below.
  if (window && window->pid > 0 && window->pid != own) {
    accessibility_.setMain(*window, true, timeout);
    accessibility_.setFocusedWindow(target, *window, timeout);
    accessibility_.raise(*window, timeout);
  }

  Workspace* workspace = &workspace_;
  // Captures the workspace pointer instead of this, and checks alive on the main thread, since the
  // raiser may be gone by then.
  main_.post([alive, workspace, target] {
    if (alive.expired()) return;
    // The process may have quit since the job found it.
    const std::optional<RunningApplication> app = workspace->runningApplication(target);
    if (!app) return;
    if (app->isHidden) workspace->unhide(target);
    workspace->activate(target, true);
  });
}

// Leaves lastRaiseTime_ alone: a raise begun at 10.0 and finished at 10.4 still counts from 10.0.
void WindowRaiser::finish() {
  std::lock_guard guard(lock_);
  isRaising_ = false;
}

}  // namespace corvane
