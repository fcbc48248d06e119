#include "platform/WindowSystem.h"

#include <QGuiApplication>

namespace corvane::WindowSystem {

bool isWayland() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool onXwayland() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
  // The session says what it is; without a word from it, a Wayland socket does.
  const QString session = qEnvironmentVariable("XDG_SESSION_TYPE");
  if (session.isEmpty()) return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  return session.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
}

}  // namespace corvane::WindowSystem
