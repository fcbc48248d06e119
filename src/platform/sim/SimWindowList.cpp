/*
 * Copies the visible windows in desktop order under the desktop's lock; the output is cleared and
 * the attempt counted first, so a failed copy leaves an empty list.
 */
#include "platform/sim/SimWindowList.h"

namespace corvane {

bool SimWindowList::copyOnScreenWindows(std::vector<WindowInfo>& out) const {
  out.clear();
  copies_.fetch_add(1);
  if (!available_.load()) return false;
  const bool titles = access_.load();
  std::lock_guard lock(desktop_.mutex());
  for (const SimWindow& w : desktop_.windowsUnlocked()) {
    if (!w.onScreen || w.desktopElement) continue;
    out.push_back(w.info);
    if (!titles) out.back().name.clear();
  }
  return true;
}

}  // namespace corvane
