#pragma once

#include "platform/WindowList.h"

#include <QMargins>
#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

namespace corvane {

// One window the window manager manages, as last read from the X server.
struct X11Window {
  uint32_t client = 0;  // the application's window
  uint32_t frame = 0;   // its top-level ancestor: the manager's frame, or the client itself
  int32_t pid = 0;      // 0 when unknown
  QString title;
  QString windowClass;  // WM_CLASS class part
  QString instance;     // WM_CLASS instance part
  QRect frameRect;      // root pixels, decorations included
  QMargins extents;     // the decorations around the client
  int layer = 0;        // 0 ordinary, 3 kept above, 20 docks and panels
  double alpha = 1.0;
  bool onScreen = false;  // mapped and not minimized
  bool desktop = false;   // the desktop background

  friend bool operator==(const X11Window&, const X11Window&) = default;
};

// What the session knows about the X server at one moment. Immutable once published.
struct X11Snapshot {
  bool connected = false;
  uint64_t generation = 0;
  // Front to back: the windows on screen in stacking order, then the others.
  std::vector<X11Window> windows;
  uint32_t active = 0;  // the active client, 0 for none
  // The on-screen windows without the desktop, front to back, in global coordinates.
  std::vector<WindowInfo> onScreen;

  const X11Window* find(uint32_t client) const {
    for (const X11Window& w : windows)
      if (w.client == client) return &w;
    return nullptr;
  }
  const X11Window* activeWindow() const { return active ? find(active) : nullptr; }
  // The process's front window: the active one when it is the process's, else its
  // frontmost window on screen, else its first window at all.
  const X11Window* frontWindowOf(int32_t pid) const {
    if (pid <= 0) return nullptr;
    if (const X11Window* a = activeWindow(); a && a->pid == pid) return a;
    for (const X11Window& w : windows)
      if (w.pid == pid && !w.desktop) return &w;
    return nullptr;
  }
};

}  // namespace corvane
