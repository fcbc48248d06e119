/*
 * Answers from the session alone: access means being connected, and the windows come from the last
 * published snapshot, which may be an unconnected one.
 */
#include "platform/linux/wayland/CompositorWindowList.h"

#include "platform/linux/wayland/CompositorSession.h"
#include "platform/linux/WindowSnapshotQueries.h"

namespace corvane {

bool CompositorWindowList::screenCaptureAccess() const {
  return session_.isConnected();
}

QString CompositorWindowList::limitation() const {
  return session_.limitation();
}

bool CompositorWindowList::copyOnScreenWindows(std::vector<WindowInfo>& out) const {
  return snapshotQueries::copyOnScreen(*session_.snapshot(), out);
}

}  // namespace corvane
