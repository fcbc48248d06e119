/*
 * Runs one table of cases through the choice of window backend, made from the session type, the
 * desktop name and the compositor's presence on the bus; x11 is expected whenever one of the three
 * does not fit.
 */
#include "platform/linux/wayland/WindowBackendChoice.h"

#include <gtest/gtest.h>

using namespace corvane;

TEST(WindowBackendChoice, TakesTheCompositorsAdapterOnlyOnAWaylandSessionWhoseCompositorAnswers) {
  struct Case {
    const char* type;
    const char* desktop;
    bool onBus;  // the desktop's KWin or GNOME Shell
    WindowBackend expected;
  };
  // Case is ignored and a colon-separated desktop name matches by whole entries: ubuntu:GNOME
  // counts as GNOME, but KDEX is not KDE.
  for (const Case& c : {
           Case{"wayland", "KDE", true, WindowBackend::kwin},
           Case{"Wayland", "kde", true, WindowBackend::kwin},
           Case{"wayland", "KDE:Plasma", true, WindowBackend::kwin},
           Case{"wayland", "KDE", false, WindowBackend::x11},   // KWin not (yet) on the bus
           Case{"x11", "KDE", true, WindowBackend::x11},        // Plasma on X11: the X server knows all
           Case{"wayland", "GNOME", true, WindowBackend::gnome},
           Case{"wayland", "ubuntu:GNOME", true, WindowBackend::gnome},
           Case{"wayland", "GNOME", false, WindowBackend::x11},
           Case{"x11", "GNOME", true, WindowBackend::x11},
           Case{"wayland", "XFCE", true, WindowBackend::x11},  // no adapter: XWayland's windows only
           Case{"wayland", "", true, WindowBackend::x11},
           Case{"", "KDE", true, WindowBackend::x11},
           Case{"wayland", "KDEX", true, WindowBackend::x11},
       }) {
    SCOPED_TRACE(std::string(c.type) + " " + c.desktop + (c.onBus ? " on the bus" : ""));
    // Both flags get the same value, so in a KDE row with true only the desktop name can decide
    // for kwin.
    EXPECT_EQ(chooseWindowBackend(QString::fromLatin1(c.type), QString::fromLatin1(c.desktop), c.onBus, c.onBus),
              c.expected);
  }
}
