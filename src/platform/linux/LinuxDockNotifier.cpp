/*
 * Invokes desktop shell shortcuts by D-Bus method calls, after isAvailable() has let callers check
 * that the service is on the bus.
 */
#include "platform/linux/LinuxDockNotifier.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace corvane {

LinuxDockNotifier::LinuxDockNotifier(QDBusConnection bus) : bus_(std::move(bus)) {}

bool LinuxDockNotifier::isAvailable() const {
  if (!bus_.isConnected()) return false;
  QDBusConnectionInterface* daemon = bus_.interface();
  if (!daemon) return false;
  // An error reply counts as not available.
  const QDBusReply<bool> registered = daemon->isServiceRegistered(QString::fromLatin1(kService));
  return registered.isValid() && registered.value();
}

void LinuxDockNotifier::send(const QString& component, const QString& shortcut) {
  // Component names are the table's own, never outside text, so the path is always valid.
  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromLatin1(kService), QStringLiteral("/component/") + component,
      QString::fromLatin1(kComponentInterface), QStringLiteral("invokeShortcut"));
  call << shortcut;
  // Without this, the bus could launch the service just to deliver the call on a desktop that
  // isn't running it.
  call.setAutoStartService(false);
  bus_.send(call);
}

}  // namespace corvane
