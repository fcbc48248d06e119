#pragma once

#include "platform/linux/x11/X11Session.h"
#include "support/TestWindowClient.h"
#include "support/XvfbServer.h"

#include <QPoint>

#include <functional>
#include <memory>
#include <optional>

namespace corvane::test {

// A private X desktop for the window backend's tests: Xvfb with a window manager, and an
// X11 session connected to it.
class X11TestDesktop {
 public:
  // Null, with the reason in `error`, when the server, the manager or the session does not start.
  static std::unique_ptr<X11TestDesktop> start(const QString& windowManager, QString* error = nullptr);
  ~X11TestDesktop();

  XvfbServer& server() { return *server_; }
  X11Session& session() { return *session_; }
  std::unique_ptr<TestWindowClient> launchClient(const QString& windowClass = {},
                                                 const QString& program = {});

  // Waits until `condition` holds, looking again whenever the session learns something
  // new (or every 50 ms, for conditions that do not depend on the session).
  bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);
  // Waits until the session lists the client window on screen.
  std::optional<X11Window> waitForWindow(uint32_t client, int timeoutMs = 10000);
  // What the session's last snapshot holds, for failure messages.
  std::string describeSnapshot();

 private:
  X11TestDesktop() = default;

  std::unique_ptr<XvfbServer> server_;
  std::unique_ptr<X11Session> session_;
};

// Moves the pointer of the display through XTest, as a device would.
bool movePointer(const QString& display, QPoint to);

}  // namespace corvane::test
