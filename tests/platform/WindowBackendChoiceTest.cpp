#include "platform/linux/wayland/WindowBackendChoice.h"

#include <gtest/gtest.h>

using namespace corvane;

TEST(WindowBackendChoice, TakesKWinOnlyOnAWaylandPlasmaSessionWhoseKWinAnswers) {
  struct Case {
    const char* type;
    const char* desktop;
    bool kwinOnBus;
    WindowBackend expected;
  };
  for (const Case& c : {
           Case{"wayland", "KDE", true, WindowBackend::kwin},
           Case{"Wayland", "kde", true, WindowBackend::kwin},
           Case{"wayland", "KDE:Plasma", true, WindowBackend::kwin},
           Case{"wayland", "KDE", false, WindowBackend::x11},   // KWin not (yet) on the bus
           Case{"x11", "KDE", true, WindowBackend::x11},        // Plasma on X11: the X server knows all
           Case{"wayland", "GNOME", true, WindowBackend::x11},  // no GNOME adapter: XWayland's windows only
           Case{"wayland", "ubuntu:GNOME", true, WindowBackend::x11},
           Case{"wayland", "", true, WindowBackend::x11},
           Case{"", "KDE", true, WindowBackend::x11},
           Case{"wayland", "KDEX", true, WindowBackend::x11},
       }) {
    SCOPED_TRACE(std::string(c.type) + " " + c.desktop + (c.kwinOnBus ? " with KWin" : ""));
    EXPECT_EQ(chooseWindowBackend(QString::fromLatin1(c.type), QString::fromLatin1(c.desktop), c.kwinOnBus),
              c.expected);
  }
}
