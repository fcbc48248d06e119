#include "platform/WindowSystem.h"

#include "platform/SessionType.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace corvane::WindowSystem {

bool isWayland() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool onXwayland() {
  return QGuiApplication::platformName() == QLatin1String("xcb") && SessionType::isWayland();
}

void sync() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return;
  xcb_connection_t* c = x11->connection();
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

}  // namespace corvane::WindowSystem
