#include "platform/WindowSystem.h"

#include "platform/SessionType.h"

#include <QGuiApplication>

namespace corvane::WindowSystem {

bool isWayland() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool onXwayland() {
  return QGuiApplication::platformName() == QLatin1String("xcb") && SessionType::isWayland();
}

}  // namespace corvane::WindowSystem
