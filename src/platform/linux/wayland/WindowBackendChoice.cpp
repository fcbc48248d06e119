/*
 * Chooses the window backend: one overload decides purely from its arguments, the other gathers
 * them from the environment and the session bus.
 */
#include "platform/linux/wayland/WindowBackendChoice.h"

#include "platform/SessionType.h"
#include "platform/linux/wayland/GnomeSession.h"
#include "platform/linux/wayland/KWinSession.h"

namespace corvane {

WindowBackend chooseWindowBackend(const QString& sessionType, const QString& currentDesktop, bool kwinOnBus,
                                  bool shellOnBus) {
  if (sessionType.compare(QLatin1String("wayland"), Qt::CaseInsensitive) != 0) return WindowBackend::x11;
  // XDG_CURRENT_DESKTOP is a colon-separated list ("KDE", "ubuntu:GNOME").
  const QStringList desktops = currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
  // KDE is tested first: "KDE:GNOME" with both services present gives kwin, and with only the
  // shell present gives gnome.
  if (desktops.contains(QLatin1String("KDE"), Qt::CaseInsensitive) && kwinOnBus) return WindowBackend::kwin;
  if (desktops.contains(QLatin1String("GNOME"), Qt::CaseInsensitive) && shellOnBus) return WindowBackend::gnome;
  return WindowBackend::x11;
}

WindowBackend chooseWindowBackend() {
  const QString type = SessionType::isWayland() ? QStringLiteral("wayland") : qEnvironmentVariable("XDG_SESSION_TYPE");
  const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
  // Assumes both services are present: if even that gives x11, no answer from the bus could change
  // the result, so the bus is not asked.
  if (chooseWindowBackend(type, desktop, true, true) == WindowBackend::x11) return WindowBackend::x11;
  const QDBusConnection bus = QDBusConnection::sessionBus();
  return chooseWindowBackend(type, desktop, KWinSession::isKWinRunning(bus), GnomeSession::isShellRunning(bus));
}

}  // namespace corvane
