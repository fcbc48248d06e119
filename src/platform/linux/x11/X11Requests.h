#pragma once

#include <xcb/xcb.h>

#include <QMargins>
#include <QRect>

#include <optional>

namespace corvane {

class X11Connection;

// The requests the window backend sends to the window manager. They are sent, not
// awaited: the manager answers by changing the windows, which the session reads back.
namespace X11Requests {

// A client's rectangle in root pixels and its decorations, read now (one round trip).
struct Geometry {
  QRect client;
  QMargins extents;
  QRect frame() const { return client + extents; }
};
std::optional<Geometry> readGeometry(X11Connection& c, xcb_window_t client);

// Places the frame's top-left corner at frame.topLeft() and gives the client the size
// that makes the frame frame.size().
void moveResize(X11Connection& c, xcb_window_t client, const QRect& frame, const QMargins& extents);
// Activates the window (the manager raises, maps and focuses it).
void activate(X11Connection& c, xcb_window_t client);
// Puts the window above its siblings without giving it the focus.
void raise(X11Connection& c, xcb_window_t client);

}  // namespace X11Requests

}  // namespace corvane
