#include "platform/linux/wayland/CompositorAccessibilityService.h"

#include <cerrno>
#include <cmath>
#include <csignal>

namespace corvane {

namespace {

const ManagedWindow* compositorWindowOf(const WindowSnapshot& snapshot, AccessibilityElement element) {
  if (element.isApplication() || element.pid <= 0 || element.window > UINT32_MAX) return nullptr;
  const ManagedWindow* w = snapshot.find(uint32_t(element.window));
  return w && w->pid == element.pid && !w->desktop ? w : nullptr;
}

bool compositorProcessExists(int32_t pid) {
  return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

}  // namespace

bool CompositorAccessibilityService::request(double timeout, const CompositorRequest& request,
                                             const std::function<Check(const WindowSnapshot&)>& check) {
  const auto deadline = CompositorSession::deadlineAfter(timeout);
  if (!session_.send(request)) return false;
  const auto now = CompositorSession::Clock::now();
  const Check first = session_.waitFor(check, now + (deadline - now) / 2);
  if (first != Check::pending) return first == Check::satisfied;
  if (!session_.send(request)) return false;
  return session_.waitFor(check, deadline) == Check::satisfied;
}

std::optional<AccessibilityElement> CompositorAccessibilityService::elementAtPoint(QPointF point, double) {
  const std::shared_ptr<const WindowSnapshot> s = session_.snapshot();
  for (const WindowInfo& w : s->onScreen) {
    if (!w.bounds || !w.bounds->contains(point)) continue;
    if (!w.ownerPid) return std::nullopt;  // the window in front belongs to no known process
    return AccessibilityElement{*w.ownerPid, w.windowId};
  }
  return std::nullopt;
}

std::optional<QList<AccessibilityElement>> CompositorAccessibilityService::windows(int32_t pid, double) {
  const std::shared_ptr<const WindowSnapshot> s = session_.snapshot();
  if (!s->connected || !compositorProcessExists(pid)) return std::nullopt;
  QList<AccessibilityElement> result;
  for (const ManagedWindow& w : s->windows)
    if (w.pid == pid && !w.desktop) result.append({pid, w.client});
  return result;
}

std::optional<AccessibilityElement> CompositorAccessibilityService::focusedWindow(int32_t pid, double) {
  const std::shared_ptr<const WindowSnapshot> s = session_.snapshot();
  if (const ManagedWindow* w = s->frontWindowOf(pid)) return AccessibilityElement{pid, w->client};
  return std::nullopt;
}

std::optional<AccessibilityElement> CompositorAccessibilityService::mainWindow(int32_t pid, double timeout) {
  // The compositor knows no main window apart from the focused one.
  return focusedWindow(pid, timeout);
}

std::optional<QPointF> CompositorAccessibilityService::position(AccessibilityElement window, double) {
  const std::shared_ptr<const WindowSnapshot> s = session_.snapshot();
  if (const ManagedWindow* w = compositorWindowOf(*s, window)) return QPointF(w->frameRect.topLeft());
  return std::nullopt;
}

std::optional<QSizeF> CompositorAccessibilityService::size(AccessibilityElement window, double) {
  const std::shared_ptr<const WindowSnapshot> s = session_.snapshot();
  if (const ManagedWindow* w = compositorWindowOf(*s, window)) return QSizeF(w->frameRect.size());
  return std::nullopt;
}

std::optional<QString> CompositorAccessibilityService::title(AccessibilityElement window, double) {
  const std::shared_ptr<const WindowSnapshot> s = session_.snapshot();
  if (const ManagedWindow* w = compositorWindowOf(*s, window)) return w->title;
  return std::nullopt;
}

bool CompositorAccessibilityService::moveFrame(AccessibilityElement window, double timeout,
                                               const std::function<QRect(const QRect&)>& target) {
  const std::shared_ptr<const WindowSnapshot> s = session_.snapshot();
  const ManagedWindow* w = compositorWindowOf(*s, window);
  if (!w) return false;
  const QRect expected = target(w->frameRect);
  if (expected.width() < 1 || expected.height() < 1) return false;
  if (w->frameRect == expected) return true;
  const uint32_t client = w->client;
  return request(timeout, {CompositorRequest::Kind::moveResize, client, expected},
                 [client, expected](const WindowSnapshot& s) {
                   const ManagedWindow* now = s.find(client);
                   if (!now) return Check::failed;
                   return now->frameRect == expected ? Check::satisfied : Check::pending;
                 });
}

bool CompositorAccessibilityService::setPosition(AccessibilityElement window, QPointF position, double timeout) {
  if (!std::isfinite(position.x()) || !std::isfinite(position.y()) || std::abs(position.x()) > 1e6 ||
      std::abs(position.y()) > 1e6)
    return false;
  const QPoint corner(int(std::lround(position.x())), int(std::lround(position.y())));
  return moveFrame(window, timeout, [corner](const QRect& frame) { return QRect(corner, frame.size()); });
}

bool CompositorAccessibilityService::setSize(AccessibilityElement window, QSizeF size, double timeout) {
  if (!std::isfinite(size.width()) || !std::isfinite(size.height()) || size.width() > 1e6 ||
      size.height() > 1e6)
    return false;
  const QSize target(int(std::lround(size.width())), int(std::lround(size.height())));
  return moveFrame(window, timeout, [target](const QRect& frame) { return QRect(frame.topLeft(), target); });
}

bool CompositorAccessibilityService::activate(AccessibilityElement window, double timeout) {
  const std::shared_ptr<const WindowSnapshot> s = session_.snapshot();
  const ManagedWindow* w = compositorWindowOf(*s, window);
  if (!w) return false;
  const uint32_t client = w->client;
  if (s->active == client) return true;
  return request(timeout, {CompositorRequest::Kind::activate, client, {}}, [client](const WindowSnapshot& s) {
    if (!s.find(client)) return Check::failed;
    return s.active == client ? Check::satisfied : Check::pending;
  });
}

bool CompositorAccessibilityService::setFrontmost(int32_t pid, bool frontmost, double timeout) {
  const std::shared_ptr<const WindowSnapshot> s = session_.snapshot();
  if (!s->connected || pid <= 0) return false;
  const ManagedWindow* active = s->activeWindow();
  const bool isFront = active && active->pid == pid;
  // An application cannot be sent back without choosing another to come forward.
  if (!frontmost || isFront) return frontmost == isFront;
  const ManagedWindow* front = s->frontWindowOf(pid);
  if (!front) return false;
  return request(timeout, {CompositorRequest::Kind::activate, front->client, {}}, [pid](const WindowSnapshot& s) {
    const ManagedWindow* a = s.activeWindow();
    return a && a->pid == pid ? Check::satisfied : Check::pending;
  });
}

bool CompositorAccessibilityService::setMain(AccessibilityElement window, bool main, double timeout) {
  if (main) return activate(window, timeout);
  const std::shared_ptr<const WindowSnapshot> s = session_.snapshot();
  return compositorWindowOf(*s, window) && s->active != window.window;
}

bool CompositorAccessibilityService::setFocusedWindow(int32_t pid, AccessibilityElement window, double timeout) {
  if (window.pid != pid) return false;
  return activate(window, timeout);
}

bool CompositorAccessibilityService::raise(AccessibilityElement window, double timeout) {
  // Compositors raise a window by activating it.
  const std::shared_ptr<const WindowSnapshot> s = session_.snapshot();
  const ManagedWindow* w = compositorWindowOf(*s, window);
  if (!w) return false;
  for (const ManagedWindow& other : s->windows) {
    if (!other.onScreen || other.layer != w->layer) continue;
    if (other.client == w->client) return true;  // already in front of its layer
    break;
  }
  return activate(window, timeout);
}

}  // namespace corvane
