#include "platform/linux/wayland/CompositorAccessibilityService.h"

#include "platform/linux/WindowSnapshotQueries.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// Seconds a frame asked for stays the base of the next request while the compositor has not
// shown it (it may also have fitted it to the screen, or the application refused a size).
constexpr double kAskedFrameLife = 2.0;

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
  return snapshotQueries::elementAt(*session_.snapshot(), point);
}

std::optional<QList<AccessibilityElement>> CompositorAccessibilityService::windows(int32_t pid, double) {
  return snapshotQueries::windowsOf(*session_.snapshot(), pid);
}

std::optional<AccessibilityElement> CompositorAccessibilityService::focusedWindow(int32_t pid, double) {
  return snapshotQueries::frontElementOf(*session_.snapshot(), pid);
}

std::optional<AccessibilityElement> CompositorAccessibilityService::mainWindow(int32_t pid, double timeout) {
  // The compositor knows no main window apart from the focused one.
  return focusedWindow(pid, timeout);
}

std::optional<QRectF> CompositorAccessibilityService::globalFrame(AccessibilityElement window) const {
  const std::shared_ptr<const WindowSnapshot> s = session_.snapshot();
  const ManagedWindow* w = snapshotQueries::windowOf(*s, window);
  if (!w) return std::nullopt;
  return session_.screenMapping().toGlobal(QRectF(w->frameRect));
}

std::optional<QPointF> CompositorAccessibilityService::position(AccessibilityElement window, double) {
  if (const auto frame = globalFrame(window)) return frame->topLeft();
  return std::nullopt;
}

std::optional<QSizeF> CompositorAccessibilityService::size(AccessibilityElement window, double) {
  if (const auto frame = globalFrame(window)) return frame->size();
  return std::nullopt;
}

std::optional<QString> CompositorAccessibilityService::title(AccessibilityElement window, double) {
  const std::shared_ptr<const WindowSnapshot> s = session_.snapshot();
  if (const ManagedWindow* w = snapshotQueries::windowOf(*s, window)) return w->title;
  return std::nullopt;
}

QRect CompositorAccessibilityService::frameToChange(uint32_t client, const QRect& shown) {
  std::lock_guard lock(askedLock_);
  const auto asked = asked_.find(client);
  if (asked == asked_.end()) return shown;
  if (asked->second.frame == shown || CompositorSession::Clock::now() >= asked->second.until) {
    asked_.erase(asked);
    return shown;
  }
  return asked->second.frame;
}

bool CompositorAccessibilityService::moveFrame(AccessibilityElement window, double timeout,
                                               const std::function<QRect(const QRect&)>& target) {
  std::shared_ptr<const WindowSnapshot> s = session_.snapshot();
  const ManagedWindow* w = snapshotQueries::windowOf(*s, window);
  if (!w) return false;
  if (w->moving) {
    {
      // The user's drag decides the frame now.
      std::lock_guard lock(askedLock_);
      asked_.erase(w->client);
    }
    // The compositor carries out the user's own drag of the window (a title-bar drag that ends at a
    // screen edge), and its end puts the window where the pointer left it: a frame asked for before
    // that end would be lost.
    const uint32_t client = w->client;
    const Check ended = session_.waitFor(
        [client](const WindowSnapshot& now) {
          const ManagedWindow* dragged = now.find(client);
          if (!dragged) return Check::failed;
          return dragged->moving ? Check::pending : Check::satisfied;
        },
        CompositorSession::deadlineAfter(std::max(timeout, dragPatience_)));
    if (ended != Check::satisfied) return false;
    s = session_.snapshot();
    w = snapshotQueries::windowOf(*s, window);
    if (!w) return false;
  }
  const uint32_t client = w->client;
  const QRect base = frameToChange(client, w->frameRect);
  const QRect expected = target(base);
  if (expected.width() < 1 || expected.height() < 1) return false;
  // Back to the frame shown, while another is on its way, is asked for too.
  if (w->frameRect == expected && base == expected) return true;
  {
    std::lock_guard lock(askedLock_);
    const auto now = CompositorSession::Clock::now();
    std::erase_if(asked_, [now](const auto& entry) { return now >= entry.second.until; });
    asked_[client] = {expected, CompositorSession::deadlineAfter(kAskedFrameLife)};
  }
  // With nothing else of ours on its way, a change the compositor shows now is its answer.
  const bool settled = base == w->frameRect;
  bool fitted = false;
  const bool done = request(timeout, {CompositorRequest::Kind::moveResize, client, expected},
                            [client, expected, base, settled, &fitted](const WindowSnapshot& s) {
                              const ManagedWindow* now = s.find(client);
                              if (!now) return Check::failed;
                              if (now->frameRect == expected) return Check::satisfied;
                              fitted = settled && isFittedAnswer(base, expected, now->frameRect);
                              return fitted ? Check::satisfied : Check::pending;
                            });
  if (fitted) {
    // The compositor's size is the one to build on: asking again for the refused one would
    // only be fitted again (and Mutter then keeps the old position).
    std::lock_guard lock(askedLock_);
    if (const auto asked = asked_.find(client); asked != asked_.end() && asked->second.frame == expected)
      asked_.erase(asked);
  }
  return done;
}

bool CompositorAccessibilityService::isFittedAnswer(const QRect& before, const QRect& asked,
                                                    const QRect& shown) {
  // A new size was asked for, and the window shows the position asked for with a new size of its own.
  return asked.size() != before.size() && shown.size() != before.size() && shown.topLeft() == asked.topLeft();
}

bool CompositorAccessibilityService::setPosition(AccessibilityElement window, QPointF position, double timeout) {
  if (!std::isfinite(position.x()) || !std::isfinite(position.y()) || std::abs(position.x()) > 1e6 ||
      std::abs(position.y()) > 1e6)
    return false;
  const QPointF native = session_.screenMapping().toNative(position);
  const QPoint corner(int(std::lround(native.x())), int(std::lround(native.y())));
  return moveFrame(window, timeout, [corner](const QRect& frame) { return QRect(corner, frame.size()); });
}

bool CompositorAccessibilityService::setSize(AccessibilityElement window, QSizeF size, double timeout) {
  if (!std::isfinite(size.width()) || !std::isfinite(size.height()) || size.width() > 1e6 ||
      size.height() > 1e6)
    return false;
  const std::optional<QRectF> frame = globalFrame(window);
  if (!frame) return false;
  const double scale = session_.screenMapping().scaleAt(frame->center());
  const QSize target(int(std::lround(size.width() * scale)), int(std::lround(size.height() * scale)));
  return moveFrame(window, timeout, [target](const QRect& frame) { return QRect(frame.topLeft(), target); });
}

bool CompositorAccessibilityService::activate(AccessibilityElement window, double timeout) {
  const std::shared_ptr<const WindowSnapshot> s = session_.snapshot();
  const ManagedWindow* w = snapshotQueries::windowOf(*s, window);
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
  if (const std::optional<bool> answer = snapshotQueries::frontmostAnswer(*s, pid, frontmost)) return *answer;
  const ManagedWindow* front = s->frontWindowOf(pid);
  return request(timeout, {CompositorRequest::Kind::activate, front->client, {}}, [pid](const WindowSnapshot& s) {
    const ManagedWindow* a = s.activeWindow();
    return a && a->pid == pid ? Check::satisfied : Check::pending;
  });
}

bool CompositorAccessibilityService::setMain(AccessibilityElement window, bool main, double timeout) {
  if (main) return activate(window, timeout);
  const std::shared_ptr<const WindowSnapshot> s = session_.snapshot();
  return snapshotQueries::windowOf(*s, window) && s->active != window.window;
}

bool CompositorAccessibilityService::setFocusedWindow(int32_t pid, AccessibilityElement window, double timeout) {
  if (window.pid != pid) return false;
  return activate(window, timeout);
}

bool CompositorAccessibilityService::raise(AccessibilityElement window, double timeout) {
  // Compositors raise a window by activating it.
  const std::shared_ptr<const WindowSnapshot> s = session_.snapshot();
  const ManagedWindow* w = snapshotQueries::windowOf(*s, window);
  if (!w) return false;
  if (w->onScreen && snapshotQueries::inFront(*s, *w)) return true;
  // Also when it is active already: an active window may lie behind one that was mapped without
  // the focus (Mutter maps a new X11 window on top without focusing it).
  const uint32_t client = w->client;
  return request(timeout, {CompositorRequest::Kind::activate, client, {}}, [client](const WindowSnapshot& s) {
    const ManagedWindow* now = s.find(client);
    if (!now) return Check::failed;
    return now->onScreen && snapshotQueries::inFront(s, *now) ? Check::satisfied : Check::pending;
  });
}

}  // namespace corvane
