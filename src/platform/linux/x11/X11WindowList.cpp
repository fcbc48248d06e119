/*
 * Answers from the session's connection state, its last snapshot and two environment variables; no
 * call here talks to the X server itself.
 */
#include "platform/linux/x11/X11WindowList.h"

#include "platform/linux/WindowSnapshotQueries.h"
#include "platform/linux/x11/X11Session.h"

namespace corvane {

bool X11WindowList::screenCaptureAccess() const {
  return session_.isConnected();
}

// Either variable is enough. An empty WAYLAND_DISPLAY counts as unset.
bool X11WindowList::isWaylandSession() {
  return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
         qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

QString X11WindowList::limitation() const {
  const bool connected = session_.isConnected();
  if (wayland_) {
    return connected ? QStringLiteral(
                           "On Wayland, only X11 apps' windows can be snapped or raised, and only they "
                           "get their per-app settings.")
                     : QStringLiteral(
                           "On Wayland without XWayland, no window can be snapped or raised, and "
                           "per-app settings are not applied.");
  }
  if (!connected)
    return QStringLiteral(
        "The X server is not answering, so no window can be snapped or raised, and per-app "
        "settings are not applied.");
  // Empty means nothing to report: not a Wayland session, and the server answers.
  return {};
}

bool X11WindowList::copyOnScreenWindows(std::vector<WindowInfo>& out) const {
  // The temporary shared pointer keeps this snapshot alive until the copy is done, even if the
  // session publishes a newer one meanwhile.
  return snapshotQueries::copyOnScreen(*session_.snapshot(), out);
}

}  // namespace corvane
