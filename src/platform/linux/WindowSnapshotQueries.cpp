/*
 * Answers questions about windows, owners and stacking from one WindowSnapshot, without asking the
 * window system. buildOnScreen derives the onScreen list from windows, and elementAt and
 * copyOnScreen read that list, so it has to be filled first. Results depend on both lists running
 * front to back. Pointers returned from here point into the snapshot and last no longer than its
 * windows.
 */
#include "platform/linux/WindowSnapshotQueries.h"

#include <cerrno>
#include <csignal>

namespace corvane::snapshotQueries {

namespace {
bool processExists(int32_t pid) {
  // Signal 0 delivers nothing and only tests for the process; EPERM means it exists but may not be
  // signalled. Zero and negative pids would address groups.
  return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}
}  // namespace

const ManagedWindow* windowOf(const WindowSnapshot& snapshot, AccessibilityElement element) {
  // The range check comes before the narrowing, which would otherwise turn 4294967297 into client
  // 1.
  if (element.isApplication() || element.pid <= 0 || element.window > UINT32_MAX) return nullptr;
  const ManagedWindow* w = snapshot.find(uint32_t(element.window));
  return w && w->pid == element.pid && !w->desktop ? w : nullptr;
}

std::optional<AccessibilityElement> elementAt(const WindowSnapshot& snapshot, QPointF point) {
  for (const WindowInfo& w : snapshot.onScreen) {
    if (!w.bounds || !w.bounds->contains(point)) continue;
    // Stopping here keeps a window hidden behind this one from being reported as the one under the
    // point.
    if (!w.ownerPid) return std::nullopt;  // the window in front belongs to no known process
    return AccessibilityElement{*w.ownerPid, w.windowId};
  }
  return std::nullopt;
}

std::optional<QList<AccessibilityElement>> windowsOf(const WindowSnapshot& snapshot, int32_t pid) {
  if (!snapshot.connected || !processExists(pid)) return std::nullopt;
  QList<AccessibilityElement> result;
  for (const ManagedWindow& w : snapshot.windows)
    if (w.pid == pid && !w.desktop) result.append({pid, w.client});
  return result;
}

std::optional<AccessibilityElement> frontElementOf(const WindowSnapshot& snapshot, int32_t pid) {
  if (const ManagedWindow* w = snapshot.frontWindowOf(pid)) return AccessibilityElement{pid, w->client};
  return std::nullopt;
}

bool inFront(const WindowSnapshot& snapshot, const ManagedWindow& window) {
  for (const ManagedWindow& w : snapshot.windows) {
    // The first on-screen window of the same layer decides, so windows in other layers are ignored
    // and an off-screen window gets false.
    if (!w.onScreen || w.layer != window.layer) continue;
    return w.client == window.client;
  }
  return false;
}

std::optional<bool> frontmostAnswer(const WindowSnapshot& snapshot, int32_t pid, bool frontmost) {
  if (!snapshot.connected || pid <= 0) return false;
  const ManagedWindow* active = snapshot.activeWindow();
  // A front process answers true to true and false to false; one that is not in front answers true
  // to false. Only bringing it forward remains open.
  const bool isFront = active && active->pid == pid;
  // An application cannot be sent back without choosing another to come forward.
  if (!frontmost || isFront) return frontmost == isFront;
  // Without a window to raise the request fails at once.
  if (!snapshot.frontWindowOf(pid)) return false;
  return std::nullopt;
}

bool copyOnScreen(const WindowSnapshot& snapshot, std::vector<WindowInfo>& out) {
  if (!snapshot.connected) {
    out.clear();
    return false;
  }
  out.assign(snapshot.onScreen.begin(), snapshot.onScreen.end());
  return true;
}

void buildOnScreen(WindowSnapshot& snapshot, const ScreenMapping& mapping) {
  snapshot.onScreen.clear();
  for (const ManagedWindow& w : snapshot.windows) {
    if (!w.onScreen || w.desktop) continue;
    WindowInfo info;
    info.windowId = w.client;
    info.layer = w.layer;
    info.bounds = mapping.toGlobal(QRectF(w.frameRect));
    // An unknown pid leaves the owner absent, which elementAt reports as no element.
    if (w.pid > 0) info.ownerPid = w.pid;
    info.ownerName = w.windowClass;
    info.name = w.title;
    info.alpha = w.alpha;
    snapshot.onScreen.push_back(std::move(info));
  }
}

}  // namespace corvane::snapshotQueries
