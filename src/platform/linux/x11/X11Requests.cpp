/*
 * Reads a client window's geometry and asks the window manager to place, activate or restack
 * windows. Callers think in frames while the sizes sent are the client's, so moveResize needs the
 * extents that readGeometry found. The sending functions flush and return without waiting for a
 * result, which shows only in the windows' later state.
 */
#include "platform/linux/x11/X11Requests.h"

#include "platform/linux/x11/X11Connection.h"

#include <algorithm>

namespace corvane::X11Requests {

std::optional<Geometry> readGeometry(X11Connection& c, xcb_window_t client) {
  xcb_connection_t* x = c.raw();
  const auto geometryCookie = xcb_get_geometry(x, client);
  // The position in the geometry reply is relative to the parent, which is the manager's frame
  // once the client is reparented. Translating the client's origin gives root coordinates instead.
  const auto positionCookie = xcb_translate_coordinates(x, client, c.root(), 0, 0);
  const auto extentsCookie = xcb_ewmh_get_frame_extents(c.ewmh(), client);
  XcbReply<xcb_get_geometry_reply_t> geometry{xcb_get_geometry_reply(x, geometryCookie, nullptr)};
  XcbReply<xcb_translate_coordinates_reply_t> position{
      xcb_translate_coordinates_reply(x, positionCookie, nullptr)};
  xcb_ewmh_get_extents_reply_t extents{};
  // Collected before the early return, because an unclaimed reply would stay queued in the
  // connection.
  const bool hasExtents = xcb_ewmh_get_frame_extents_reply(c.ewmh(), extentsCookie, &extents, nullptr);
  if (!geometry || !position) return std::nullopt;
  Geometry g;
  g.client = QRect(position->dst_x, position->dst_y, geometry->width, geometry->height);
  const int border = geometry->border_width;
  if (hasExtents)
    g.extents = QMargins(int(extents.left), int(extents.top), int(extents.right), int(extents.bottom));
  // X draws a window's border outside its width and height, so it counts as decoration: extents of
  // 5, 25, 5, 5 with a border of 1 become 6, 26, 6, 6.
  g.extents += QMargins(border, border, border, border);
  return g;
}

void moveResize(X11Connection& c, xcb_window_t client, const QRect& frame, const QMargins& extents) {
  // An 800x600 frame with extents of 5, 25, 5, 5 asks for a 790x570 client. The lower bound of 1
  // keeps a frame smaller than its decorations from turning into a huge unsigned size.
  const int width = std::max(1, frame.width() - extents.left() - extents.right());
  const int height = std::max(1, frame.height() - extents.top() - extents.bottom());
  // With north-west gravity the position is the frame's outer corner. Every field is
  // sent: a manager may skip a request whose position alone equals the client's.
  const auto flags = xcb_ewmh_moveresize_window_opt_flags_t(
      XCB_EWMH_MOVERESIZE_WINDOW_X | XCB_EWMH_MOVERESIZE_WINDOW_Y | XCB_EWMH_MOVERESIZE_WINDOW_WIDTH |
      XCB_EWMH_MOVERESIZE_WINDOW_HEIGHT);
  xcb_ewmh_request_moveresize_window(c.ewmh(), 0, client, XCB_GRAVITY_NORTH_WEST,
                                     XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, flags, uint32_t(frame.x()),
                                     uint32_t(frame.y()), uint32_t(width), uint32_t(height));
  xcb_flush(c.raw());
}

void activate(X11Connection& c, xcb_window_t client) {
  xcb_ewmh_request_change_active_window(c.ewmh(), 0, client, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
                                        XCB_CURRENT_TIME, XCB_NONE);
  xcb_flush(c.raw());
}

void raise(X11Connection& c, xcb_window_t client) {
  // The EWMH request goes to the manager as a message, so it is used only if the manager announced
  // it; otherwise nothing would act on it.
  if (c.windowManagerRestacks()) {
    xcb_ewmh_request_restack_window(c.ewmh(), 0, client, XCB_NONE, XCB_STACK_MODE_ABOVE);
  } else {
    // The manager sees the request and restacks the frame.
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c.raw(), client, XCB_CONFIG_WINDOW_STACK_MODE, &above);
  }
  xcb_flush(c.raw());
}

}  // namespace corvane::X11Requests
