#pragma once

#include "platform/AccessibilityService.h"
#include "platform/linux/ScreenMapping.h"
#include "platform/linux/WindowSnapshot.h"

#include <QList>
#include <QPointF>

#include <optional>
#include <vector>

namespace corvane {

// The answers the window services give from a snapshot alone, whichever window system
// published it.
namespace snapshotQueries {

// The element's window, when it is one the element's process owns.
const ManagedWindow* windowOf(const WindowSnapshot& snapshot, AccessibilityElement element);
// The front on-screen window under a point; absent when its process is unknown.
std::optional<AccessibilityElement> elementAt(const WindowSnapshot& snapshot, QPointF point);
// The process's windows, front to back; absent when the process or the session is gone.
std::optional<QList<AccessibilityElement>> windowsOf(const WindowSnapshot& snapshot, int32_t pid);
std::optional<AccessibilityElement> frontElementOf(const WindowSnapshot& snapshot, int32_t pid);
// Whether nothing of its layer lies above the window.
bool inFront(const WindowSnapshot& snapshot, const ManagedWindow& window);
// Whether the process may already be counted frontmost or not without asking (setFrontmost):
// absent when it must be brought forward.
std::optional<bool> frontmostAnswer(const WindowSnapshot& snapshot, int32_t pid, bool frontmost);
// The on-screen windows (WindowList::copyOnScreenWindows).
bool copyOnScreen(const WindowSnapshot& snapshot, std::vector<WindowInfo>& out);
// Fills the snapshot's on-screen view from its windows, in global coordinates.
void buildOnScreen(WindowSnapshot& snapshot, const ScreenMapping& mapping);

}  // namespace snapshotQueries
}  // namespace corvane
