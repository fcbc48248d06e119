#pragma once

#include "platform/linux/wayland/CompositorSession.h"
#include "platform/linux/wayland/CompositorWindowList.h"
#include "support/CompositorTestDesktop.h"
#include "support/TestWindowClient.h"

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace corvane::test {

constexpr double kCompositorTimeout = 10.0;  // seconds: generous, for a loaded machine

// One compositor for a whole suite, with the session under test and a Qt window program on
// Wayland and one on Xwayland.
struct CompositorScene {
  std::unique_ptr<CompositorTestDesktop> desktop;
  std::unique_ptr<CompositorSession> session;
  std::unique_ptr<TestWindowClient> wayland;
  std::unique_ptr<TestWindowClient> x11;
  QString error;

  void launchClients() {
    // The host's Qt (6.4) counts a window whose frame callback is over 100 ms late as not shown,
    // and such a window configured to a new size acks it without its new window geometry, or
    // commits that geometry with its old, smaller buffer: the shell keeps the old size, and GNOME
    // Shell 50 does not send an unchanged configure again when the request is repeated. A
    // software-rendered headless shell on a busy machine is that late. The client's fault, not
    // what the suite checks: its windows wait for their callbacks however late they come.
    QProcessEnvironment waylandClients = desktop->waylandClientEnvironment();
    waylandClients.insert(QStringLiteral("QT_WAYLAND_FRAME_CALLBACK_TIMEOUT"), QStringLiteral("0"));
    wayland = std::make_unique<TestWindowClient>(waylandClients);
    x11 = std::make_unique<TestWindowClient>(desktop->x11ClientEnvironment());
  }
  int32_t waylandPid() const { return int32_t(wayland->pid()); }
  int32_t x11Pid() const { return int32_t(x11->pid()); }

  // Runs the event loop (signals queued to this thread are part of what tests wait for)
  // until the condition holds, waking whenever the session learns something.
  bool waitUntil(const std::function<bool()>& condition, double seconds = kCompositorTimeout) const {
    const auto deadline = CompositorSession::deadlineAfter(seconds);
    for (;;) {
      const uint64_t seen = session->changeCount();
      QCoreApplication::processEvents();
      if (condition()) return true;
      const auto now = CompositorSession::Clock::now();
      if (now >= deadline) return false;
      session->waitForChange(seen, std::min(deadline, now + std::chrono::milliseconds(50)));
    }
  }

  // The listed window with this title, once it is on screen with a frame.
  std::optional<ManagedWindow> waitForWindow(const QString& title) const {
    std::optional<ManagedWindow> found;
    waitUntil([&] {
      const auto s = session->snapshot();
      for (const ManagedWindow& w : s->windows)
        if (w.title == title && w.onScreen && !w.frameRect.isEmpty()) found = w;
      return found.has_value();
    });
    return found;
  }

  // `geometry`: the client's; a Wayland window is placed by the compositor.
  std::optional<ManagedWindow> open(TestWindowClient& client, const QString& id, const QString& title,
                                    const QRect& geometry = QRect(100, 100, 320, 200)) const {
    if (!client.open(id, title, geometry)) return std::nullopt;
    return waitForWindow(title);
  }

  std::string describe() const {
    std::string text;
    for (const ManagedWindow& w : session->snapshot()->windows)
      text += QStringLiteral("[%1 pid %2 \"%3\" %4,%5 %6x%7%8] ")
                  .arg(w.client)
                  .arg(w.pid)
                  .arg(w.title)
                  .arg(w.frameRect.x())
                  .arg(w.frameRect.y())
                  .arg(w.frameRect.width())
                  .arg(w.frameRect.height())
                  .arg(w.onScreen ? "" : " hidden")
                  .toStdString();
    return text;
  }

  // The window's place in the on-screen list, front first; -1 when absent.
  qsizetype indexOf(uint32_t client) const {
    std::vector<WindowInfo> windows;
    CompositorWindowList(*session).copyOnScreenWindows(windows);
    for (size_t i = 0; i < windows.size(); ++i)
      if (windows[i].windowId == client) return qsizetype(i);
    return -1;
  }
};

}  // namespace corvane::test
