#pragma once

#include "platform/WindowList.h"

namespace corvane {

class CompositorSession;

// The on-screen windows a Wayland compositor adapter reports, from the session's last
// snapshot: copying never waits for the compositor, so the event path may list them.
class CompositorWindowList : public WindowList {
 public:
  explicit CompositorWindowList(CompositorSession& session) : session_(session) {}

  bool screenCaptureAccess() const override;
  bool copyOnScreenWindows(std::vector<WindowInfo>& out) const override;
  QString limitation() const override;

 private:
  CompositorSession& session_;
};

}  // namespace corvane
