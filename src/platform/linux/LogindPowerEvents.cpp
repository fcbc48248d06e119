/*
 * Subscribes once, at construction, and splits the signal's boolean into two events: true comes
 * before the system sleeps, false after it wakes. Without a system bus, connected_ stays false.
 */
#include "platform/linux/LogindPowerEvents.h"

#include <QDBusConnection>

namespace corvane {

LogindPowerEvents::LogindPowerEvents() {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return;
  connected_ =
      bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                  QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                  SLOT(prepareForSleep(bool)));
}

void LogindPowerEvents::prepareForSleep(bool sleeping) {
  if (sleeping)
    emit willSleep();
  else
    emit didWake();
}

}  // namespace corvane
