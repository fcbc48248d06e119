#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace corvane {

// One xcb connection to an X server with the atoms, extensions and window-manager
// abilities the window backend uses. Not thread-safe by itself: the session uses it
// from its own thread only.
class X11Connection {
 public:
  // Connects to the display (empty: $DISPLAY); null when no server answers.
  static std::unique_ptr<X11Connection> open(const QByteArray& display);
  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  xcb_connection_t* raw() const { return c_; }
  xcb_ewmh_connection_t* ewmh() { return &ewmh_; }
  xcb_window_t root() const { return root_; }
  int fd() const;
  bool hasError() const;
  // Waits for the server to have handled every request sent so far (one round trip).
  bool sync();

  // The extension's major opcode for XInput 2 events, 0 without XInput 2.1 or later (whose raw
  // events are the only ones that reach a client while another one grabs the pointer).
  uint8_t xinputOpcode() const { return xinputOpcode_; }
  bool hasResourceExtension() const { return hasResource_; }
  // Reads which EWMH requests the running window manager announces.
  void readWindowManagerAbilities();
  bool windowManagerRestacks() const { return restacks_; }

  xcb_atom_t opacityAtom() const { return opacity_; }
  xcb_atom_t wmClassAtom() const { return XCB_ATOM_WM_CLASS; }
  xcb_atom_t wmNameAtom() const { return XCB_ATOM_WM_NAME; }

 private:
  X11Connection() = default;

  xcb_connection_t* c_ = nullptr;
  xcb_ewmh_connection_t ewmh_{};
  bool ewmhReady_ = false;
  xcb_window_t root_ = 0;
  uint8_t xinputOpcode_ = 0;
  bool hasResource_ = false;
  bool restacks_ = false;
  xcb_atom_t opacity_ = XCB_ATOM_NONE;
};

// An xcb reply owned until the end of the scope.
template <class T>
struct XcbReply {
  T* reply = nullptr;
  explicit XcbReply(T* r = nullptr) : reply(r) {}
  XcbReply(XcbReply&& other) noexcept : reply(other.reply) { other.reply = nullptr; }
  XcbReply& operator=(XcbReply&& other) noexcept {
    std::swap(reply, other.reply);
    return *this;
  }
  ~XcbReply() { free(reply); }
  T* operator->() const { return reply; }
  explicit operator bool() const { return reply != nullptr; }
};

}  // namespace corvane
