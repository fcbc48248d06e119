#pragma once

#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/x11/X11AccessibilityService.h"
#include "platform/linux/x11/X11WindowList.h"
#include "platform/sim/SimPlatform.h"

namespace corvane::test {

// The simulated desktop with the window services of a real X session: the windows, the
// frontmost application and activation come from the X server, applications are named
// through the desktop entries in `applicationDirs`; the displays are scripted to match
// the server's screen.
class X11TestPlatform : public SimPlatform {
 public:
  X11TestPlatform(X11Session& session, const QStringList& applicationDirs, QSize screen)
      : workspace_(QStringLiteral("/proc"), &session, applicationDirs),
        accessibility_(session),
        windowList_(session) {
    simDisplays().setDisplays({SimDisplays::make(1, QRectF(QPointF(0, 0), QSizeF(screen)), 0.0)});
  }

  Workspace& workspace() override { return workspace_; }
  AccessibilityService& accessibility() override { return accessibility_; }
  WindowList& windowList() override { return windowList_; }

 private:
  LinuxWorkspace workspace_;
  X11AccessibilityService accessibility_;
  X11WindowList windowList_;
};

}  // namespace corvane::test
