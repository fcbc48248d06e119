/*
 * Answers questions about windows from the session's snapshot, and changes windows by sending X
 * requests and waiting until a snapshot shows the effect. The queries do not use their timeout;
 * the changes turn theirs into one deadline that covers sending and waiting. All changes pass
 * through request(), moves and resizes by way of moveFrame(). Snapshots hold native coordinates,
 * and screenMapping() converts between these and the global ones callers use.
 */
#include "platform/linux/x11/X11AccessibilityService.h"

#include "platform/linux/WindowSnapshotQueries.h"
#include "platform/linux/x11/X11Requests.h"

#include <cerrno>
#include <cmath>
#include <csignal>

namespace corvane {

namespace {

using snapshotQueries::inFront;
using snapshotQueries::windowOf;

// A request that only needs sending; the snapshot tells whether it worked.
template <void (*send)(X11Connection&, xcb_window_t)>
std::function<bool(X11Connection&)> sending(xcb_window_t client) {
  // The result is always true, so in request() such a send fails only when the session's call
  // gives no value.
  return [client](X11Connection& c) {
    send(c, client);
    return true;
  };
}

}  // namespace

// Sends, waits for half of the time left, and if the check is still pending sends once more and
// waits for the rest. Both callbacks must therefore bear being run again. True means that the
// check was satisfied, not merely that the request went out.
bool X11AccessibilityService::request(X11Session::Clock::time_point deadline, const Send& send,
                                      const std::function<Check(const X11Snapshot&)>& check) {
  auto sendOnce = [&] {
    return session_
        .call<bool>(deadline,
                    [send](X11Connection& c) -> std::optional<bool> {
                      // An empty answer leaves call() without a value, which makes sendOnce()
                      // false and ends the request at once.
                      if (!send(c)) return std::nullopt;
                      return true;
                    })
        .has_value();
  };
  if (!sendOnce()) return false;
  const auto now = X11Session::Clock::now();
  // The time is read after the first send, so with 800 ms left then, the second send comes after
  // about 400 ms.
  const Check first = session_.waitFor(check, now + (deadline - now) / 2);
  if (first != Check::pending) return first == Check::satisfied;
  if (!sendOnce()) return false;
  return session_.waitFor(check, deadline) == Check::satisfied;
}

std::optional<AccessibilityElement> X11AccessibilityService::elementAtPoint(QPointF point, double) {
  return snapshotQueries::elementAt(*session_.snapshot(), point);
}

std::optional<QList<AccessibilityElement>> X11AccessibilityService::windows(int32_t pid, double) {
  return snapshotQueries::windowsOf(*session_.snapshot(), pid);
}

std::optional<AccessibilityElement> X11AccessibilityService::focusedWindow(int32_t pid, double) {
  return snapshotQueries::frontElementOf(*session_.snapshot(), pid);
}

std::optional<AccessibilityElement> X11AccessibilityService::mainWindow(int32_t pid, double timeout) {
  // X has no main window apart from the focused one.
  return focusedWindow(pid, timeout);
}

std::optional<QRectF> X11AccessibilityService::globalFrame(AccessibilityElement window) const {
  // The window found below points into this snapshot, so the shared pointer must be held until its
  // last use.
  const std::shared_ptr<const X11Snapshot> s = session_.snapshot();
  const X11Window* w = windowOf(*s, window);
  if (!w) return std::nullopt;
  return session_.screenMapping().toGlobal(QRectF(w->frameRect));
}

std::optional<QPointF> X11AccessibilityService::position(AccessibilityElement window, double) {
  if (const auto frame = globalFrame(window)) return frame->topLeft();
  return std::nullopt;
}

std::optional<QSizeF> X11AccessibilityService::size(AccessibilityElement window, double) {
  if (const auto frame = globalFrame(window)) return frame->size();
  return std::nullopt;
}

std::optional<QString> X11AccessibilityService::title(AccessibilityElement window, double) {
  const std::shared_ptr<const X11Snapshot> s = session_.snapshot();
  if (const X11Window* w = windowOf(*s, window)) return w->title;
  return std::nullopt;
}

// The target is worked out from geometry read just before sending, not from the snapshot, so a
// move keeps the current size and a resize the current corner. Success needs the exact frame: if
// the window manager settles on another size, the check stays pending until the deadline and the
// result is false.
bool X11AccessibilityService::moveFrame(AccessibilityElement window, double timeout,
                                        std::function<QRect(const QRect& frame)> target) {
  const auto deadline = X11Session::deadlineAfter(timeout);
  if (!windowOf(*session_.snapshot(), window)) return false;
  const xcb_window_t client = xcb_window_t(window.window);
  // Shared by both lambdas and their copies: each send writes the frame it asked for, and the
  // check compares with the latest.
  auto expected = std::make_shared<QRect>();
  const Send send = [client, target, expected](X11Connection& c) {
    const std::optional<X11Requests::Geometry> g = X11Requests::readGeometry(c, client);
    if (!g) return false;  // closed meanwhile
    *expected = target(g->frame());
    // Also catches sizes that rounded down to nothing, such as a width of 0.4, and negative ones,
    // which setSize() lets through.
    if (expected->width() < 1 || expected->height() < 1) return false;
    X11Requests::moveResize(c, client, *expected, g->extents);
    return true;
  };
  return request(deadline, send, [client, expected](const X11Snapshot& s) {
    const X11Window* w = s.find(client);
    if (!w) return Check::failed;
    return w->frameRect == *expected ? Check::satisfied : Check::pending;
  });
}

bool X11AccessibilityService::setPosition(AccessibilityElement window, QPointF position, double timeout) {
  // lround() has no defined result for NaN or infinity.
  if (!std::isfinite(position.x()) || !std::isfinite(position.y())) return false;
  const QPointF native = session_.screenMapping().toNative(position);
  const QPoint corner(int(std::lround(native.x())), int(std::lround(native.y())));
  return moveFrame(window, timeout, [corner](const QRect& frame) { return QRect(corner, frame.size()); });
}

bool X11AccessibilityService::setSize(AccessibilityElement window, QSizeF size, double timeout) {
  // The upper limit keeps the scaled value within int: 1e6 at scale 2 is 2,000,000.
  if (!std::isfinite(size.width()) || !std::isfinite(size.height()) || size.width() > 1e6 ||
      size.height() > 1e6)
    return false;
  const std::optional<QRectF> frame = globalFrame(window);
  if (!frame) return false;
  // The scale at the window's centre counts, also when it spans screens: 800 x 600 at scale 1.5
  // asks for 1200 x 900 native pixels.
  const double scale = session_.screenMapping().scaleAt(frame->center());
  const QSize native(int(std::lround(size.width() * scale)), int(std::lround(size.height() * scale)));
  return moveFrame(window, timeout,
                   [native](const QRect& current) { return QRect(current.topLeft(), native); });
}

bool X11AccessibilityService::activate(AccessibilityElement window, double timeout) {
  const auto deadline = X11Session::deadlineAfter(timeout);
  const std::shared_ptr<const X11Snapshot> s = session_.snapshot();
  if (!windowOf(*s, window)) return false;
  const xcb_window_t client = xcb_window_t(window.window);
  if (s->active == client) return true;
  return request(deadline, sending<X11Requests::activate>(client), [client](const X11Snapshot& s) {
    // A window that has gone cannot become active, so this ends the wait early.
    if (!s.find(client)) return Check::failed;
    return s.active == client ? Check::satisfied : Check::pending;
  });
}

bool X11AccessibilityService::setFrontmost(int32_t pid, bool frontmost, double timeout) {
  const std::shared_ptr<const X11Snapshot> s = session_.snapshot();
  if (const std::optional<bool> answer = snapshotQueries::frontmostAnswer(*s, pid, frontmost)) return *answer;
  // Dereferenced below without a test: this relies on frontmostAnswer() having settled the case of
  // a process without windows.
  const X11Window* front = s->frontWindowOf(pid);
  const auto deadline = X11Session::deadlineAfter(timeout);
  const xcb_window_t client = front->client;
  return request(deadline, sending<X11Requests::activate>(client), [pid](const X11Snapshot& s) {
    // Any active window of the process will do, not just the one asked for, as an application may
    // pass the focus to another of its windows.
    const X11Window* a = s.activeWindow();
    return a && a->pid == pid ? Check::satisfied : Check::pending;
  });
}

bool X11AccessibilityService::setMain(AccessibilityElement window, bool main, double timeout) {
  if (main) return activate(window, timeout);
  // Nothing is sent to take the active state away; the answer is true only if the window exists
  // and is already not active.
  const std::shared_ptr<const X11Snapshot> s = session_.snapshot();
  return windowOf(*s, window) && s->active != window.window;
}

bool X11AccessibilityService::setFocusedWindow(int32_t pid, AccessibilityElement window, double timeout) {
  if (window.pid != pid) return false;
  return activate(window, timeout);
}

bool X11AccessibilityService::raise(AccessibilityElement window, double timeout) {
  const auto deadline = X11Session::deadlineAfter(timeout);
  const std::shared_ptr<const X11Snapshot> s = session_.snapshot();
  const X11Window* w = windowOf(*s, window);
  if (!w) return false;
  // Both conditions are needed, here and in the check below: a window in front but not on screen
  // still gets the request.
  if (w->onScreen && inFront(*s, *w)) return true;
  const xcb_window_t client = w->client;
  return request(deadline, sending<X11Requests::raise>(client), [client](const X11Snapshot& s) {
    const X11Window* now = s.find(client);
    if (!now) return Check::failed;
    return now->onScreen && inFront(s, *now) ? Check::satisfied : Check::pending;
  });
}

}  // namespace corvane
