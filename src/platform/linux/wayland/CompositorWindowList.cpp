#include "platform/linux/wayland/CompositorWindowList.h"

#include "platform/linux/wayland/CompositorSession.h"

namespace corvane {

bool CompositorWindowList::screenCaptureAccess() const {
  return session_.isConnected();
}

QString CompositorWindowList::limitation() const {
  return session_.limitation();
}

bool CompositorWindowList::copyOnScreenWindows(std::vector<WindowInfo>& out) const {
  const std::shared_ptr<const WindowSnapshot> snapshot = session_.snapshot();
  if (!snapshot->connected) {
    out.clear();
    return false;
  }
  out.assign(snapshot->onScreen.begin(), snapshot->onScreen.end());
  return true;
}

}  // namespace corvane
