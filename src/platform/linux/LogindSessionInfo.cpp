/*
 * Asks logind over the system bus whether this process's session is active and whether it is
 * locked. It takes two blocking calls: the first finds the session's object path from the process
 * id, the second reads the properties at that path. Failure of either gives nullopt, so callers
 * can tell an unknown state from an unlocked one.
 */
#include "platform/linux/LogindSessionInfo.h"

#include <QDBusConnection>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QVariantMap>

#include <unistd.h>

namespace corvane {

namespace {
// Applies to each call, so the two together can hold the caller for about 500 ms.
constexpr int kTimeoutMs = 250;
const QString kService = QStringLiteral("org.freedesktop.login1");
}  // namespace

std::optional<SessionState> LogindSessionInfo::currentSession() const {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return std::nullopt;
  QDBusMessage find = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/login1"),
                                                     QStringLiteral("org.freedesktop.login1.Manager"),
                                                     QStringLiteral("GetSessionByPID"));
  find << quint32(::getpid());
  const QDBusMessage found = bus.call(find, QDBus::Block, kTimeoutMs);
  if (found.type() != QDBusMessage::ReplyMessage || found.arguments().isEmpty()) return std::nullopt;
  const QString path = found.arguments().first().value<QDBusObjectPath>().path();
  if (path.isEmpty()) return std::nullopt;

  QDBusMessage get = QDBusMessage::createMethodCall(
      kService, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
  get << QStringLiteral("org.freedesktop.login1.Session");
  const QDBusMessage reply = bus.call(get, QDBus::Block, kTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
  // The a{sv} map arrives as a QDBusArgument, which qdbus_cast demarshals.
  const QVariantMap props = qdbus_cast<QVariantMap>(reply.arguments().first());
  SessionState state;
  // A property absent from the reply leaves the field at SessionState's own default.
  if (props.contains(QStringLiteral("Active")))
    state.onConsole = props.value(QStringLiteral("Active")).toBool();
  if (props.contains(QStringLiteral("LockedHint")))
    state.screenLocked = props.value(QStringLiteral("LockedHint")).toBool();
  return state;
}

}  // namespace corvane
