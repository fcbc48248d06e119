/*
 * Judges the session from two strings, which the overload without arguments reads afresh from the
 * environment.
 */
#include "platform/SessionType.h"

namespace corvane::SessionType {

bool isWayland(const QString& declared, const QString& waylandDisplay) {
  if (declared.isEmpty()) return !waylandDisplay.isEmpty();
  // A declared type settles it alone: "x11" gives false even when waylandDisplay is "wayland-0".
  return declared.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
}

bool isWayland() {
  return isWayland(qEnvironmentVariable("XDG_SESSION_TYPE"), qEnvironmentVariable("WAYLAND_DISPLAY"));
}

}  // namespace corvane::SessionType
