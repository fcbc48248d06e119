#pragma once

#include "platform/WindowList.h"

#include <QMargins>
#include <QRect>
#include <QString>

#include <cstdint>
#include <algorithm>
#include <vector>

namespace corvane {

// One window the window manager or compositor manages, as last learned from it.
struct ManagedWindow {
  uint32_t client = 0;  // its id: the application's X window, or the number a compositor adapter gives it
  uint32_t frame = 0;   // X11: its top-level ancestor (the manager's frame, or the client itself)
  int32_t pid = 0;      // 0 when unknown
  QString title;
  QString windowClass;  // WM_CLASS class part, or the Wayland application's desktop-file id
  QString instance;     // WM_CLASS instance part
  QRect frameRect;      // native pixels, decorations included
  QMargins extents;     // the decorations around the client
  int layer = 0;        // 0 ordinary, 3 kept above, 20 docks and panels
  double alpha = 1.0;
  bool onScreen = false;  // mapped and not minimized
  bool desktop = false;   // the desktop background
  bool moving = false;    // the user is moving or resizing it, and the compositor carries that out

  friend bool operator==(const ManagedWindow&, const ManagedWindow&) = default;
};

// One screen and the part of it that windows are laid out in (without panels and docks): as
// the compositor reports them in its layout, or in global coordinates once mapped.
struct ScreenWorkArea {
  QRectF screen;
  QRectF workArea;

  friend bool operator==(const ScreenWorkArea&, const ScreenWorkArea&) = default;
};

// What a window system session knows at one moment. Immutable once published.
struct WindowSnapshot {
  bool connected = false;
  uint64_t generation = 0;
  // Front to back: the windows on screen in stacking order, then the others.
  std::vector<ManagedWindow> windows;
  uint32_t active = 0;  // the active client, 0 for none
  // The on-screen windows without the desktop, front to back, in global coordinates.
  std::vector<WindowInfo> onScreen;
  // Each screen's work area, where the session reports them (the compositor adapters do).
  std::vector<ScreenWorkArea> workAreas;

  const ManagedWindow* find(uint32_t client) const {
    for (const ManagedWindow& w : windows)
      if (w.client == client) return &w;
    return nullptr;
  }
  const ManagedWindow* activeWindow() const { return active ? find(active) : nullptr; }
  // The process's front window: the active one when it is the process's, else its
  // frontmost window on screen, else its first window at all.
  const ManagedWindow* frontWindowOf(int32_t pid) const {
    if (pid <= 0) return nullptr;
    if (const ManagedWindow* a = activeWindow(); a && a->pid == pid) return a;
    for (const ManagedWindow& w : windows)
      if (w.pid == pid && !w.desktop) return &w;
    return nullptr;
  }
  // The processes behind the windows (the desktop's excepted), ascending, each once.
  std::vector<int32_t> ownerPids() const {
    std::vector<int32_t> pids;
    for (const ManagedWindow& w : windows)
      if (w.pid > 0 && !w.desktop) pids.push_back(w.pid);
    std::sort(pids.begin(), pids.end());
    pids.erase(std::unique(pids.begin(), pids.end()), pids.end());
    return pids;
  }
};

}  // namespace corvane
