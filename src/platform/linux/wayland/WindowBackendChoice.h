#pragma once

#include <QString>

namespace corvane {

// Which adapter reaches other applications' windows in the running session.
enum class WindowBackend { x11, kwin, gnome };

// On a Wayland session, KWin's script adapter where the desktop is KDE and KWin is on the
// bus, the GNOME Shell extension's where the desktop is GNOME and the shell is on the bus;
// the X server (XWayland under Wayland) everywhere else.
WindowBackend chooseWindowBackend(const QString& sessionType, const QString& currentDesktop, bool kwinOnBus,
                                  bool shellOnBus);
// The same for this process's environment and session bus.
WindowBackend chooseWindowBackend();

}  // namespace corvane
