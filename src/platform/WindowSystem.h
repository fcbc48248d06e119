#pragma once

#include <functional>

class QObject;

namespace corvane {

// Which window system Qt's own windows live in. Where it is Xwayland inside a Wayland session,
// they are X11 windows to Qt, but the Wayland compositor decides what reaches them: it sends them
// no click meant for a Wayland window, so an X11 popup's grab cannot see a click outside it, and
// no click passes through them to a Wayland window below.
namespace WindowSystem {

// Qt's windows are native Wayland windows.
bool isWayland();
// Qt's windows are X11 windows on Xwayland, inside a Wayland session.
bool onXwayland();
// Returns once the X server has carried out what Qt's windows asked of it so far (one round trip on
// Qt's own connection); at once without X11. Main thread.
void sync();
// Runs `done`, unless `context` is gone by then, once the windows Qt hid or destroyed so far take no
// more clicks: on X11 once the X server has carried that out; on Xwayland, where the compositor
// decides where a click goes and is the X11 window manager too, once it has answered a request
// made after them (it has seen them go); elsewhere at once. Main thread.
void afterWindowsLeft(QObject* context, std::function<void()> done);

}  // namespace WindowSystem
}  // namespace corvane
