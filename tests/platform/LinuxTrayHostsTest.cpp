#include "platform/linux/LinuxTrayHosts.h"
#include "support/PrivateSessionBus.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QThread>

#include <atomic>

using namespace corvane;
using corvane::test::PrivateSessionBus;

namespace {

// A panel's StatusNotifier watcher: answers the one property asked about. It is served on a
// thread of its own, as the blocking property read waits on the main thread.
class WatcherStandIn : public QDBusVirtualObject {
 public:
  // Set by the test's thread and read by the serving one, hence atomic.
  std::atomic<bool> hostRegistered{false};

  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != QLatin1String("org.freedesktop.DBus.Properties") ||
        message.member() != QLatin1String("Get"))
      return false;
    // Get returns a variant, so the value is wrapped in QDBusVariant; a bare bool would have the
    // wrong signature.
    connection.send(message.createReply(QVariant::fromValue(QDBusVariant(bool(hostRegistered)))));
    return true;
  }
};

bool spinUntil(const std::function<bool()>& done) {
  QDeadlineTimer deadline(5000);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

TEST(LinuxTrayHosts, AWatcherThatComesAndTheHostItRegistersAreAnnounced) {
  PrivateSessionBus bus;
  ASSERT_TRUE(bus.isRunning()) << "dbus-daemon could not start a private session bus";
  QDBusConnection own = bus.connect(QStringLiteral("corvane-tray-own"));
  QDBusConnection panel = bus.connect(QStringLiteral("corvane-tray-panel"));
  LinuxTrayHosts hosts(own, /*x11=*/false);
  int news = 0;
  QObject::connect(&hosts, &TrayHosts::hostsMayHaveChanged, [&] { ++news; });
  EXPECT_TRUE(hosts.isWatching());
  EXPECT_FALSE(hosts.isHostRunning()) << "no watcher on the bus";

  QThread serving;
  serving.start();
  WatcherStandIn watcher;
  // Moved before it is registered, so that no call can be handled on the main thread.
  watcher.moveToThread(&serving);
  ASSERT_TRUE(panel.registerVirtualObject(QString::fromLatin1(LinuxTrayHosts::kWatcherPath), &watcher));
  ASSERT_TRUE(panel.registerService(QString::fromLatin1(LinuxTrayHosts::kWatcherService)));
  EXPECT_TRUE(spinUntil([&] { return news == 1; })) << "the watcher's arrival is news";
  EXPECT_FALSE(hosts.isHostRunning()) << "a watcher without a host shows no icon";

  // The panel's host registers with the watcher.
  watcher.hostRegistered = true;
  // The signal carries no value, so the flag is set before it is sent: the watcher has to be asked
  // again for the new state.
  panel.send(QDBusMessage::createSignal(QString::fromLatin1(LinuxTrayHosts::kWatcherPath),
                                        QStringLiteral("org.kde.StatusNotifierWatcher"),
                                        QStringLiteral("StatusNotifierHostRegistered")));
  EXPECT_TRUE(spinUntil([&] { return news == 2; }));
  EXPECT_TRUE(hosts.isHostRunning());

  panel.unregisterObject(QString::fromLatin1(LinuxTrayHosts::kWatcherPath));
  serving.quit();
  // The thread must have ended before its QThread is destroyed; destroying a running one aborts
  // the program.
  serving.wait();
}

TEST(LinuxTrayHosts, WithoutABusNothingIsWatched) {
  LinuxTrayHosts hosts(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                     QStringLiteral("corvane-tray-nowhere")),
                       /*x11=*/false);
  EXPECT_FALSE(hosts.isWatching()) << "whoever waits has to look now and then";
  EXPECT_FALSE(hosts.isHostRunning());
  QDBusConnection::disconnectFromBus(QStringLiteral("corvane-tray-nowhere"));
}

}  // namespace
