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

}  // namespace WindowSystem
}  // namespace corvane
