/*
 * Answers accessibility calls from a simulated desktop and logs each one with its outcome,
 * failures included. Queries and changes first pass reachable() or frameOf(), then read or alter
 * desktop_, and finally go through record(). The log has a mutex of its own, which record() takes
 * after the method has released its lock on the desktop. Timeouts are only logged; nothing here
 * waits for them.
 */
#include "platform/sim/SimAccessibilityService.h"

namespace corvane {

QString toString(AccessibilityCall::Kind kind) {
  using K = AccessibilityCall::Kind;
  // Without a default case, compilers can warn when a new kind is missing here. A value outside
  // the enumeration gives an empty string.
  switch (kind) {
    case K::elementAtPoint:
      return QStringLiteral("elementAtPoint");
    case K::windows:
      return QStringLiteral("windows");
    case K::focusedWindow:
      return QStringLiteral("focusedWindow");
    case K::mainWindow:
      return QStringLiteral("mainWindow");
    case K::position:
      return QStringLiteral("position");
    case K::size:
      return QStringLiteral("size");
    case K::title:
      return QStringLiteral("title");
    case K::setPosition:
      return QStringLiteral("setPosition");
    case K::setSize:
      return QStringLiteral("setSize");
    case K::setFrontmost:
      return QStringLiteral("setFrontmost");
    case K::setMain:
      return QStringLiteral("setMain");
    case K::setFocusedWindow:
      return QStringLiteral("setFocusedWindow");
    case K::raise:
      return QStringLiteral("raise");
  }
  return {};
}

void SimAccessibilityService::record(AccessibilityCall::Kind kind, AccessibilityElement element,
                                     QVariant value, double timeout, bool succeeded) {
  // The time is taken before the lock, so calls made at once from several threads may be logged
  // slightly out of time order.
  AccessibilityCall call{clock_.now(), kind, element, std::move(value), timeout, succeeded};
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(call));
}

// Callers may or may not hold the desktop's mutex already, so the desktop's methods used here must
// work either way. The test for a positive pid also rejects the 0 that elementAtPoint() passes for
// a window without an owner.
bool SimAccessibilityService::reachable(int32_t pid) const {
  return pid > 0 && desktop_.application(pid) && desktop_.isAccessibilityResponsive(pid);
}

// The common test for window elements: absent for an application element, an unreachable process,
// a window that is gone or not accessible, or one that belongs to another process. A window
// without bounds passes with an empty rectangle, so it can still be moved or resized.
std::optional<QRectF> SimAccessibilityService::frameOf(AccessibilityElement window) const {
  if (window.isApplication() || !reachable(window.pid)) return std::nullopt;
  auto w = desktop_.window(uint32_t(window.window));
  if (!w || !w->accessible || w->info.ownerPid != window.pid) return std::nullopt;
  return w->info.bounds.value_or(QRectF());
}

std::optional<AccessibilityElement> SimAccessibilityService::elementAtPoint(QPointF point, double timeout) {
  std::optional<AccessibilityElement> result;
  {
    std::lock_guard lock(desktop_.mutex());
    for (const SimWindow& w : desktop_.windowsUnlocked()) {
      if (!w.onScreen || !w.info.bounds || !w.info.bounds->contains(point)) continue;
      const int32_t pid = w.info.ownerPid.value_or(0);
      if (reachable(pid) && w.accessible) result = AccessibilityElement{pid, w.info.windowId};
      // The first window in the desktop's order that contains the point decides, even if it can't
      // be reached. Going on would return a window covered by it.
      break;
    }
  }
  record(AccessibilityCall::Kind::elementAtPoint, result.value_or(AccessibilityElement{}), point, timeout,
         result.has_value());
  return result;
}

std::optional<QList<AccessibilityElement>> SimAccessibilityService::windows(int32_t pid, double timeout) {
  std::optional<QList<AccessibilityElement>> result;
  {
    std::lock_guard lock(desktop_.mutex());
    if (reachable(pid) && desktop_.areWindowsReadable(pid)) {
      // Makes the answer present before any window is found: a readable application without
      // windows gives an empty list, an unreachable one gives no list.
      result.emplace();
      for (const SimWindow& w : desktop_.windowsUnlocked())
        if (w.info.ownerPid == pid && w.accessible) result->append({pid, w.info.windowId});
    }
  }
  record(AccessibilityCall::Kind::windows, {pid, 0}, {}, timeout, result.has_value());
  return result;
}

std::optional<AccessibilityElement> SimAccessibilityService::focusedWindow(int32_t pid, double timeout) {
  std::optional<AccessibilityElement> result;
  if (reachable(pid)) {
    // The remembered id counts only while its window still exists.
    if (auto id = desktop_.focusedWindow(pid); id && desktop_.window(*id))
      result = AccessibilityElement{pid, *id};
  }
  record(AccessibilityCall::Kind::focusedWindow, {pid, 0}, {}, timeout, result.has_value());
  return result;
}

std::optional<AccessibilityElement> SimAccessibilityService::mainWindow(int32_t pid, double timeout) {
  std::optional<AccessibilityElement> result;
  if (reachable(pid)) {
    if (auto id = desktop_.mainWindow(pid); id && desktop_.window(*id))
      result = AccessibilityElement{pid, *id};
  }
  record(AccessibilityCall::Kind::mainWindow, {pid, 0}, {}, timeout, result.has_value());
  return result;
}

std::optional<QPointF> SimAccessibilityService::position(AccessibilityElement window, double timeout) {
  auto frame = frameOf(window);
  record(AccessibilityCall::Kind::position, window, {}, timeout, frame.has_value());
  if (!frame) return std::nullopt;
  return frame->topLeft();
}

std::optional<QSizeF> SimAccessibilityService::size(AccessibilityElement window, double timeout) {
  auto frame = frameOf(window);
  record(AccessibilityCall::Kind::size, window, {}, timeout, frame.has_value());
  if (!frame) return std::nullopt;
  return frame->size();
}

std::optional<QString> SimAccessibilityService::title(AccessibilityElement window, double timeout) {
  std::optional<QString> result;
  if (frameOf(window)) result = desktop_.window(uint32_t(window.window))->info.name;
  record(AccessibilityCall::Kind::title, window, {}, timeout, result.has_value());
  return result;
}

bool SimAccessibilityService::setPosition(AccessibilityElement window, QPointF position, double timeout) {
  bool ok = false;
  {
    // Held over both the read and the write. If another thread resized the window in between,
    // writing back the old size would undo that.
    std::lock_guard lock(desktop_.mutex());
    if (auto frame = frameOf(window)) {
      desktop_.setWindowFrame(uint32_t(window.window), QRectF(position, frame->size()));
      ok = true;
    }
  }
  record(AccessibilityCall::Kind::setPosition, window, position, timeout, ok);
  return ok;
}

bool SimAccessibilityService::setSize(AccessibilityElement window, QSizeF size, double timeout) {
  bool ok = false;
  {
    std::lock_guard lock(desktop_.mutex());
    if (auto frame = frameOf(window)) {
      // The top left corner stays put: a window of 400x300 at (50, 20) set to 200x100 remains at
      // (50, 20).
      desktop_.setWindowFrame(uint32_t(window.window), QRectF(frame->topLeft(), size));
      ok = true;
    }
  }
  record(AccessibilityCall::Kind::setSize, window, size, timeout, ok);
  return ok;
}

bool SimAccessibilityService::setFrontmost(int32_t pid, bool frontmost, double timeout) {
  const bool ok = reachable(pid);
  // Asking for false succeeds for a reachable application but changes nothing. The lock spans both
  // steps, so that a thread holding the mutex can't see the new front process before its windows
  // are raised.
  if (ok && frontmost) {
    std::lock_guard lock(desktop_.mutex());
    desktop_.setFrontmostPid(pid);
    desktop_.bringApplicationToFront(pid);
  }
  record(AccessibilityCall::Kind::setFrontmost, {pid, 0}, frontmost, timeout, ok);
  return ok;
}

bool SimAccessibilityService::setMain(AccessibilityElement window, bool main, double timeout) {
  const bool ok = frameOf(window).has_value();
  // As with setFrontmost(), false is logged as a success and leaves the desktop as it was.
  if (ok && main) desktop_.setMainWindow(window.pid, uint32_t(window.window));
  record(AccessibilityCall::Kind::setMain, window, main, timeout, ok);
  return ok;
}

bool SimAccessibilityService::setFocusedWindow(int32_t pid, AccessibilityElement window, double timeout) {
  // An element of another process is refused before the desktop is touched. The log then shows the
  // element's own pid, not the one passed in.
  const bool ok = window.pid == pid && frameOf(window).has_value();
  if (ok) desktop_.setFocusedWindow(pid, uint32_t(window.window));
  record(AccessibilityCall::Kind::setFocusedWindow, window, {}, timeout, ok);
  return ok;
}

bool SimAccessibilityService::raise(AccessibilityElement window, double timeout) {
  const bool ok = frameOf(window).has_value();
  // Only the window is raised; frontmost process and focus have calls of their own.
  if (ok) desktop_.bringToFront(uint32_t(window.window));
  record(AccessibilityCall::Kind::raise, window, {}, timeout, ok);
  return ok;
}

// Returns a copy made under the lock, so the caller can go through it while other threads add
// calls.
std::vector<AccessibilityCall> SimAccessibilityService::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<AccessibilityCall> SimAccessibilityService::writes() const {
  std::lock_guard lock(mutex_);
  std::vector<AccessibilityCall> result;
  // Keeps the order of the log and doesn't look at the outcome, so refused changes can be listed
  // as well.
  for (const AccessibilityCall& call : calls_)
    if (call.isWrite()) result.push_back(call);
  return result;
}

void SimAccessibilityService::clearCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

}  // namespace corvane
