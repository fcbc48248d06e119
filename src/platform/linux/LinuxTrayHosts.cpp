/*
 * Answers whether something on the desktop can show a tray icon, and signals when that answer may
 * have changed. Two sources are combined: a StatusNotifier watcher on the bus and, on X11, the
 * owner of the system-tray selection. The constructor subscribes to both, and their notices meet
 * in announce(), which emits one queued hostsMayHaveChanged(). That signal carries no answer, so a
 * receiver calls isHostRunning(), which asks the bus and the X server afresh each time.
 */
#include "platform/linux/LinuxTrayHosts.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace corvane {

namespace {

constexpr char kWatcherInterface[] = "org.kde.StatusNotifierWatcher";
// A watcher that does not answer within this is taken as none.
constexpr int kPropertyTimeoutMs = 1000;

// Waits for the server's reply. The reply is allocated with malloc, hence std::free as deleter; a
// failed request yields XCB_ATOM_NONE, which the constructor checks for.
uint32_t internAtom(xcb_connection_t* x, const QByteArray& name) {
  const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(x, 0, uint16_t(name.size()), name.constData());
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(x, cookie, nullptr),
                                                                         &std::free);
  return reply ? reply->atom : uint32_t(XCB_ATOM_NONE);
}

// The screen of DISPLAY (":0.1" is screen 1), whose tray selection a manager takes.
int displayScreen() {
  const QByteArray display = qgetenv("DISPLAY");
  const qsizetype colon = display.lastIndexOf(':');
  // The search starts at the last colon so that dots in a host name are not taken for the screen
  // separator: "host.lan:0" gives 0, "host.lan:0.1" gives 1.
  const qsizetype dot = display.indexOf('.', colon < 0 ? 0 : colon);
  if (dot < 0) return 0;
  bool ok = false;
  const int screen = display.mid(dot + 1).toInt(&ok);
  return ok && screen >= 0 ? screen : 0;
}

}  // namespace

LinuxTrayHosts::LinuxTrayHosts(QDBusConnection bus, bool x11, QObject* parent)
    : TrayHosts(parent), bus_(std::move(bus)) {
  if (bus_.isConnected()) {
    // A watcher that appears (a panel that starts after this program) or a host that registers
    // with one that was already there.
    watcher_ = new QDBusServiceWatcher(QString::fromLatin1(kWatcherService), bus_,
                                       QDBusServiceWatcher::WatchForRegistration, this);
    connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this, &LinuxTrayHosts::announce);
    bus_.connect(QString(), QString::fromLatin1(kWatcherPath), QString::fromLatin1(kWatcherInterface),
                 QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(announce()));
  }
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  // Stays null when X11 is not wanted, when there is no GUI application or when it runs on another
  // platform plugin; x_ then stays null and only the bus is followed.
  auto* native = x11 && app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (native && native->connection()) {
    x_ = native->connection();
    managerAtom_ = internAtom(x_, QByteArrayLiteral("MANAGER"));
    traySelection_ = internAtom(x_, "_NET_SYSTEM_TRAY_S" + QByteArray::number(displayScreen()));
    // The toolkit listens to the root window's structure events, which carry MANAGER.
    if (managerAtom_ != XCB_ATOM_NONE && traySelection_ != XCB_ATOM_NONE)
      app->installNativeEventFilter(this);
    else
      x_ = nullptr;
  }
}

LinuxTrayHosts::~LinuxTrayHosts() {
  // A non-null x_ also means that the event filter was installed. The connection belongs to the
  // toolkit and is not closed here.
  if (x_ && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool LinuxTrayHosts::isWatching() const {
  return bus_.isConnected() || x_ != nullptr;
}

bool LinuxTrayHosts::isHostRunning() {
  return statusNotifierHostRegistered() || xembedTrayManagerRuns();
}

bool LinuxTrayHosts::statusNotifierHostRegistered() const {
  // Asking the bus for the name first avoids a call to a watcher that is not there.
  if (!bus_.isConnected() || !bus_.interface() ||
      !bus_.interface()->isServiceRegistered(QString::fromLatin1(kWatcherService)).value())
    return false;
  QDBusMessage get = QDBusMessage::createMethodCall(
      QString::fromLatin1(kWatcherService), QString::fromLatin1(kWatcherPath),
      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << QString::fromLatin1(kWatcherInterface) << QStringLiteral("IsStatusNotifierHostRegistered");
  const QDBusMessage reply = bus_.call(get, QDBus::Block, kPropertyTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
  // Properties.Get wraps its result in a D-Bus variant, so the boolean has to be unwrapped from
  // it.
  return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

bool LinuxTrayHosts::xembedTrayManagerRuns() const {
  if (!x_) return false;
  // The owner is a window of the running tray manager; XCB_NONE means that nobody holds the
  // selection.
  std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
      xcb_get_selection_owner_reply(x_, xcb_get_selection_owner(x_, traySelection_), nullptr), &std::free);
  return reply && reply->owner != XCB_NONE;
}

bool LinuxTrayHosts::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t" || !message) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit of response_type marks events sent with SendEvent, as client messages are, so it
  // is masked off before comparing.
  if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
  const auto* client = static_cast<const xcb_client_message_event_t*>(message);
  // In a MANAGER message data32[0] is a timestamp and data32[1] the selection taken; managers of
  // other selections are ignored.
  if (client->type == managerAtom_ && client->format == 32 && client->data.data32[1] == traySelection_)
    announce();
  // Returning false lets the toolkit go on handling the event.
  return false;
}

void LinuxTrayHosts::announce() {
  // Several announcements of one arrival (the watcher, then its host) make one notification.
  if (announcing_) return;
  announcing_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before emitting, so an arrival announced while the receivers run queues another
        // notification.
        announcing_ = false;
        emit hostsMayHaveChanged();
      },
      Qt::QueuedConnection);
}

}  // namespace corvane
