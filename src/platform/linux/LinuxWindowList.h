#pragma once

#include "platform/WindowList.h"

namespace corvane {

// Without a window-system backend no process may list other applications'
// windows: the preflight answers false and no list is available, so callers
// take their fallbacks.
class LinuxWindowList : public WindowList {
 public:
  bool screenCaptureAccess() const override { return false; }
  bool copyOnScreenWindows(std::vector<WindowInfo>& out) const override {
    out.clear();
    return false;
  }
};

}  // namespace corvane
