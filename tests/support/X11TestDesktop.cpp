/*
 * Puts together an X server with a window manager and an X11Session on it, and gives tests ways to
 * wait for what the session sees. start() brings up the server first, since the session needs its
 * display name, and returns only once a snapshot says connected. The waits all go through
 * waitUntil(), which pairs the session's change count with a condition supplied by the caller.
 * movePointer() stands apart: it opens a connection of its own for each call.
 */
#include "support/X11TestDesktop.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QCoreApplication>

#include <chrono>

namespace corvane::test {

// On an early return the unique_ptr destroys the half-built desktop, and with it whatever had
// already started.
std::unique_ptr<X11TestDesktop> X11TestDesktop::start(const QString& windowManager, QString* error) {
  std::unique_ptr<X11TestDesktop> desktop(new X11TestDesktop);
  desktop->server_ = XvfbServer::start({windowManager}, error);
  if (!desktop->server_) return nullptr;
  X11Session::Options options;
  options.display = desktop->server_->display().toLocal8Bit();
  // Reconnects quickly, for the tests that restart the server.
  options.firstRetry = 0.05;
  options.lastRetry = 0.2;
  desktop->session_ = std::make_unique<X11Session>(options);
  desktop->session_->start();
  if (!desktop->waitUntil([&] { return desktop->session_->snapshot()->connected; })) {
    if (error) *error = QStringLiteral("the session did not connect");
    return nullptr;
  }
  return desktop;
}

// The session ends while its server is still there; server_ is destroyed after this body.
X11TestDesktop::~X11TestDesktop() {
  session_.reset();
}

std::unique_ptr<TestWindowClient> X11TestDesktop::launchClient(const QString& windowClass,
                                                               const QString& program) {
  return std::make_unique<TestWindowClient>(server_->environment(), windowClass, program);
}

bool X11TestDesktop::waitUntil(const std::function<bool()>& condition, int timeoutMs) {
  const auto deadline = X11Session::Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Read before the condition is checked, so that a change arriving during the check differs
    // from `seen` and is not slept through.
    const uint64_t seen = session_->changeCount();
    // Signals queued to this thread (activation) are part of what tests wait for.
    QCoreApplication::processEvents();
    // Checked before the deadline, so even a timeout of 0 looks once.
    if (condition()) return true;
    const auto now = X11Session::Clock::now();
    if (now >= deadline) return false;
    session_->waitForChange(seen, std::min(deadline, now + std::chrono::milliseconds(50)));
  }
}

std::optional<X11Window> X11TestDesktop::waitForWindow(uint32_t client, int timeoutMs) {
  std::optional<X11Window> found;
  waitUntil(
      [&] {
        const auto s = session_->snapshot();
        const X11Window* w = s->find(client);
        // Being on screen is not enough: the pid and title must be known too, so a window without
        // a title runs into the timeout.
        if (w && w->onScreen && w->pid > 0 && !w->title.isEmpty()) found = *w;
        return found.has_value();
      },
      timeoutMs);
  return found;
}

std::string X11TestDesktop::describeSnapshot() {
  const auto s = session_->snapshot();
  QString text = QStringLiteral("snapshot %1 (%2), active 0x%3:")
                     .arg(s->generation)
                     .arg(s->connected ? "connected" : "disconnected")
                     .arg(s->active, 0, 16);
  for (const X11Window& w : s->windows) {
    text += QStringLiteral("\n  0x%1 frame 0x%2 pid %3 '%4' %5 %6,%7 %8x%9%10")
                .arg(w.client, 0, 16)
                .arg(w.frame, 0, 16)
                .arg(w.pid)
                .arg(w.title, w.windowClass)
                .arg(w.frameRect.x())
                .arg(w.frameRect.y())
                .arg(w.frameRect.width())
                .arg(w.frameRect.height())
                .arg(w.onScreen ? "" : " (not on screen)");
  }
  return text.toStdString();
}

bool movePointer(const QString& display, QPoint to) {
  const QByteArray name = display.toLocal8Bit();
  xcb_connection_t* c = xcb_connect(name.constData(), nullptr);
  bool ok = !xcb_connection_has_error(c);
  if (ok) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // A detail of 0 makes the coordinates absolute rather than relative to the pointer.
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, int16_t(to.x()), int16_t(to.y()), 0);
    // Disconnecting right after sending can lose the request: wait for the server first.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    ok = !xcb_connection_has_error(c);
  }
  // xcb_connect() returns an object even when it fails, and that one has to be released as well.
  xcb_disconnect(c);
  return ok;
}

}  // namespace corvane::test
