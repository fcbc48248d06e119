#pragma once

#include <QString>

namespace corvane {

// Which adapter reaches other applications' windows in the running session.
enum class WindowBackend { x11, kwin };

// KWin's script adapter on a Wayland session whose desktop is KDE and whose KWin is on the
// bus; the X server (XWayland under Wayland) everywhere else.
WindowBackend chooseWindowBackend(const QString& sessionType, const QString& currentDesktop, bool kwinOnBus);
// The same for this process's environment and session bus.
WindowBackend chooseWindowBackend();

}  // namespace corvane
