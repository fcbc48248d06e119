/*
 * Connects to an X server and settles at once what the window backend needs from it: the root
 * window, the EWMH and opacity atoms, and which extensions are usable. The atom and version
 * queries are sent before their replies are collected, so that they share round trips. A failed
 * connection or EWMH set-up gives null, and the destructor then releases what had been acquired so
 * far. The window manager's abilities can be read again on a living connection, because the
 * manager can be replaced while the server runs.
 */
#include "platform/linux/x11/X11Connection.h"

#include <xcb/res.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <cstring>

namespace corvane {

std::unique_ptr<X11Connection> X11Connection::open(const QByteArray& display) {
  std::unique_ptr<X11Connection> conn(new X11Connection);
  int screenNumber = 0;
  // xcb_connect returns an object even when it fails, so the error state decides, and the
  // destructor still has to disconnect it.
  conn->c_ = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber);
  if (!conn->c_ || xcb_connection_has_error(conn->c_)) return nullptr;
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn->c_));
  // Steps to the screen the display name selects: ":0.1" gives screenNumber 1 and one step.
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  if (!it.rem) return nullptr;
  conn->root_ = it.data->root;

  xcb_connection_t* c = conn->c_;
  xcb_intern_atom_cookie_t* ewmhCookies = xcb_ewmh_init_atoms(c, &conn->ewmh_);
  const char kOpacity[] = "_NET_WM_WINDOW_OPACITY";
  const xcb_intern_atom_cookie_t opacityCookie = xcb_intern_atom(c, 0, sizeof kOpacity - 1, kOpacity);
  // Extension data belongs to the connection's cache and must not be freed, unlike the replies
  // below.
  const xcb_query_extension_reply_t* res = xcb_get_extension_data(c, &xcb_res_id);
  const xcb_query_extension_reply_t* xi = xcb_get_extension_data(c, &xcb_input_id);
  xcb_res_query_version_cookie_t resVersion{};
  if (res && res->present) resVersion = xcb_res_query_version(c, 1, 2);
  xcb_input_xi_query_version_cookie_t xiVersion{};
  // From 2.1 on the server sends raw events to the root window while another client grabs the
  // pointer (a window manager moving a window, an application holding a press): a 2.0 client
  // would hear nothing during nearly every drag.
  if (xi && xi->present) xiVersion = xcb_input_xi_query_version(c, 2, 2);

  // Collecting the replies also frees the cookies. The flag tells the destructor whether ewmh_ has
  // anything to wipe.
  conn->ewmhReady_ = xcb_ewmh_init_atoms_replies(&conn->ewmh_, ewmhCookies, nullptr) != 0;
  if (!conn->ewmhReady_) return nullptr;
  if (XcbReply<xcb_intern_atom_reply_t> r{xcb_intern_atom_reply(c, opacityCookie, nullptr)})
    conn->opacity_ = r->atom;
  if (res && res->present) {
    XcbReply<xcb_res_query_version_reply_t> r{xcb_res_query_version_reply(c, resVersion, nullptr)};
    // Client ids (the owner's process) arrived with version 1.2.
    conn->hasResource_ = r && (r->server_major > 1 || (r->server_major == 1 && r->server_minor >= 2));
  }
  if (xi && xi->present) {
    XcbReply<xcb_input_xi_query_version_reply_t> r{xcb_input_xi_query_version_reply(c, xiVersion, nullptr)};
    if (r && (r->major_version > 2 || (r->major_version == 2 && r->minor_version >= 1)))
      conn->xinputOpcode_ = xi->major_opcode;
  }
  if (xcb_connection_has_error(c)) return nullptr;
  conn->readWindowManagerAbilities();
  return conn;
}

X11Connection::~X11Connection() {
  if (ewmhReady_) xcb_ewmh_connection_wipe(&ewmh_);
  if (c_) xcb_disconnect(c_);
}

int X11Connection::fd() const {
  return xcb_get_file_descriptor(c_);
}

bool X11Connection::hasError() const {
  return xcb_connection_has_error(c_) != 0;
}

bool X11Connection::sync() {
  // The server handles a client's requests in order, so this reply proves that the earlier ones
  // are done. Without a reply the result is false.
  XcbReply<xcb_get_input_focus_reply_t> r{xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)};
  return bool(r);
}

void X11Connection::readWindowManagerAbilities() {
  // Cleared first, so that a failed read or a manager without the atom makes raise() use a plain
  // configure request.
  restacks_ = false;
  xcb_ewmh_get_atoms_reply_t supported;
  if (!xcb_ewmh_get_supported_reply(&ewmh_, xcb_ewmh_get_supported(&ewmh_, 0), &supported, nullptr)) return;
  for (uint32_t i = 0; i < supported.atoms_len; ++i)
    if (supported.atoms[i] == ewmh_._NET_RESTACK_WINDOW) restacks_ = true;
  xcb_ewmh_get_atoms_reply_wipe(&supported);
}

}  // namespace corvane
