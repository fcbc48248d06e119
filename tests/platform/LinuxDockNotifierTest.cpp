#include "platform/linux/LinuxDockNotifier.h"
#include "support/PrivateSessionBus.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

using namespace corvane;
using corvane::test::PrivateSessionBus;

namespace {

// Stands in for one component object of KDE Plasma's global-shortcuts service
// and records each method call it receives.
class ShortcutComponentStandIn : public QDBusVirtualObject {
 public:
  // One entry per message, in order of arrival: path, interface and member, then the arguments,
  // parted by spaces.
  QStringList calls;

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    QString call = message.path() + QLatin1Char(' ') + message.interface() + QLatin1Char('.') + message.member();
    for (const QVariant& argument : message.arguments()) call += QLatin1Char(' ') + argument.toString();
    calls.append(call);
    connection.send(message.createReply());
    // True tells Qt the message is dealt with; on false Qt would answer with an error of its own.
    return true;
  }
  QString introspect(const QString&) const override { return {}; }
};

// Runs the event loop until the condition holds or five seconds pass.
bool processEventsUntil(const std::function<bool()>& condition) {
  QDeadlineTimer deadline(5000);
  while (!condition() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Asked once more, so that a condition met in the last turn still counts at the deadline.
  return condition();
}

}  // namespace

TEST(LinuxDockNotifier, RunsShellShortcutsThroughThePlasmaServiceOnlyWhileItsNameIsOnTheBus) {
  PrivateSessionBus bus;
  ASSERT_TRUE(bus.isRunning()) << "dbus-daemon could not start a private session bus";
  QDBusConnection client = bus.connect(QStringLiteral("corvane-dock-client"));
  QDBusConnection shell = bus.connect(QStringLiteral("corvane-dock-shell"));
  ASSERT_TRUE(client.isConnected());
  ASSERT_TRUE(shell.isConnected());

  LinuxDockNotifier notifier(client);
  // No desktop service yet: callers post their key chords instead.
  EXPECT_FALSE(notifier.isAvailable());

  ShortcutComponentStandIn kwin, plasmashell;
  // The objects go up before the service name, so that whoever sees the name can already reach
  // them.
  ASSERT_TRUE(shell.registerVirtualObject(QStringLiteral("/component/kwin"), &kwin));
  ASSERT_TRUE(shell.registerVirtualObject(QStringLiteral("/component/plasmashell"), &plasmashell));
  ASSERT_TRUE(shell.registerService(QStringLiteral("org.kde.kglobalaccel")));
  EXPECT_TRUE(notifier.isAvailable());

  notifier.send(QStringLiteral("kwin"), QStringLiteral("Overview"));
  notifier.send(QStringLiteral("kwin"), QStringLiteral("Show Desktop"));
  notifier.send(QStringLiteral("plasmashell"), QStringLiteral("activate application launcher"));
  ASSERT_TRUE(processEventsUntil([&] { return kwin.calls.size() == 2 && plasmashell.calls.size() == 1; }));
  EXPECT_EQ(kwin.calls, (QStringList{"/component/kwin org.kde.kglobalaccel.Component.invokeShortcut Overview",
                                     "/component/kwin org.kde.kglobalaccel.Component.invokeShortcut Show Desktop"}));
  EXPECT_EQ(plasmashell.calls,
            QStringList{"/component/plasmashell org.kde.kglobalaccel.Component.invokeShortcut activate application "
                        "launcher"});

  // The shell leaves the bus: the name is gone and callers fall back again.
  ASSERT_TRUE(shell.unregisterService(QStringLiteral("org.kde.kglobalaccel")));
  EXPECT_FALSE(notifier.isAvailable());
  shell.unregisterObject(QStringLiteral("/component/kwin"));
  shell.unregisterObject(QStringLiteral("/component/plasmashell"));
}

TEST(LinuxDockNotifier, ABusThatCannotBeReachedTakesNoRequests) {
  LinuxDockNotifier notifier(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                           QStringLiteral("corvane-dock-nowhere")));
  EXPECT_FALSE(notifier.isAvailable());
  notifier.send(QStringLiteral("kwin"), QStringLiteral("Overview"));  // dropped, no crash
  // Qt keeps a named connection until it is told to drop it, even one that never connected.
  QDBusConnection::disconnectFromBus(QStringLiteral("corvane-dock-nowhere"));
}
