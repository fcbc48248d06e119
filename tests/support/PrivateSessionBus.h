#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

namespace corvane::test {

// A private session bus for one test: the daemon runs as long as the fixture.
class PrivateSessionBus {
 public:
  PrivateSessionBus() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty() || !dir_.isValid()) return;
    daemon_.start(program, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                            QStringLiteral("--print-address=1"),
                            QStringLiteral("--address=unix:dir=") + dir_.path()});
    // The daemon prints its address once it listens.
    while (daemon_.waitForReadyRead(5000)) {
      address_ += QString::fromUtf8(daemon_.readAllStandardOutput());
      if (address_.contains(QLatin1Char('\n'))) break;
    }
    address_ = address_.trimmed();
  }
  ~PrivateSessionBus() {
    for (const QString& name : connections_) QDBusConnection::disconnectFromBus(name);
    daemon_.terminate();
    daemon_.waitForFinished(5000);
  }

  bool isRunning() const { return !address_.isEmpty(); }
  // For programs started on this bus (DBUS_SESSION_BUS_ADDRESS).
  QString address() const { return address_; }

  QDBusConnection connect(const QString& name) {
    connections_.append(name);
    return QDBusConnection::connectToBus(address_, name);
  }

 private:
  QTemporaryDir dir_;
  QProcess daemon_;
  QString address_;
  QStringList connections_;
};

}  // namespace corvane::test
