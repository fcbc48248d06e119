#pragma once

#include "platform/linux/x11/X11Snapshot.h"

#include <xcb/xcb.h>

#include <QHash>
#include <QSet>

namespace corvane {

class X11Connection;

// Reads the managed windows of one connection: which windows the window manager
// lists, their frames, owners, titles, geometry and stacking. Remembers what seldom
// changes (owner, class, frame) per window, and tells which events call for a new
// read. Used on the session's thread only; made afresh for every connection.
class X11WindowScanner {
 public:
  explicit X11WindowScanner(X11Connection& connection);

  // Starts following the root window (window list, activation, stacking) and, with
  // XInput 2, the pointer's movements.
  void attach();

  struct Effect {
    bool windows = false;    // the windows or their order may have changed
    bool pointer = false;    // the pointer may have moved
    bool abilities = false;  // another window manager may have started
  };
  Effect classify(const xcb_generic_event_t* event);

  // Reads every managed window, front to back; a window that disappears meanwhile is
  // left out. `generation` and the global list are left to the caller.
  X11Snapshot scan();

 private:
  struct Known {
    xcb_window_t frame = 0;
    int32_t pid = 0;
    QString windowClass;
    QString instance;
    bool desktop = false;
    bool dock = false;
    bool staticRead = false;
  };

  void readStatic(const std::vector<xcb_window_t>& clients);
  void findFrames(const std::vector<xcb_window_t>& clients, const QHash<xcb_window_t, int>& stackIndex);

  X11Connection& c_;
  QHash<xcb_window_t, Known> known_;
};

}  // namespace corvane
