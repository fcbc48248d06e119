#include "platform/WindowSystem.h"

#include "platform/SessionType.h"
#include "platform/linux/x11/WindowManagerRoundTrip.h"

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

namespace {

xcb_connection_t* qtConnection() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

}  // namespace

void sync() {
  xcb_connection_t* connection = qtConnection();
  if (!connection) return;
  // The reply comes after the server has carried out every request made before it.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

void afterWindowsLeft(QObject* context, std::function<void()> done) {
  xcb_connection_t* connection = qtConnection();
  if (connection && onXwayland()) {
    // On Qt's connection, so the request follows what its windows asked; Xwayland has one screen.
    // It lives as long as the connection (the application's), so it is never deleted.
    static WindowManagerRoundTrip* windowManager = nullptr;
    static xcb_connection_t* of = nullptr;
    if (of != connection) {
      of = connection;
      windowManager = new WindowManagerRoundTrip(connection, 0);
      QCoreApplication::instance()->installNativeEventFilter(windowManager);
    }
    windowManager->request(context, std::move(done));
    return;
  }
  sync();
  done();
}

}  // namespace corvane::WindowSystem
