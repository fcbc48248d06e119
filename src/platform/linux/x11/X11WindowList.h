#pragma once

#include "platform/WindowList.h"

namespace corvane {

class X11Session;

// The on-screen windows the X server's window manager manages, from the session's last
// snapshot: copying never waits for the server, so the event path may list them.
class X11WindowList : public WindowList {
 public:
  // On a Wayland session only the X11 applications' windows (under XWayland) are in reach.
  explicit X11WindowList(X11Session& session, bool waylandSession = isWaylandSession())
      : session_(session), wayland_(waylandSession) {}

  // Titles can be read whenever the server answers.
  bool screenCaptureAccess() const override;
  bool copyOnScreenWindows(std::vector<WindowInfo>& out) const override;
  QString limitation() const override;

  static bool isWaylandSession();

 private:
  X11Session& session_;
  bool wayland_;
};

}  // namespace corvane
