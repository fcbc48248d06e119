#pragma once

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
// Returns once the window system has carried out what Qt's windows asked of it so far (a
// keyboard grab let go, a window unmapped): one round trip to the X server; Wayland's requests
// are not waited for. Main thread.
void sync();

}  // namespace WindowSystem
}  // namespace corvane
