/*
 * Answers questions about the machine and the user by asking the system anew on each call; nothing
 * is cached. The three account getters share one password database lookup, and each adds or
 * inherits its own fallback when a field is missing.
 */
#include "platform/linux/LinuxSystemInfo.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace corvane {

namespace {
struct Account {
  QString name;
  QString fullName;
  QString home;
};

// Looks up the real user ID. With no entry, getpwuid_r returns 0 but leaves result null, so the
// fields stay empty and only the name falls back to USER.
Account currentAccount() {
  Account account;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it has no limit to report, hence the fixed size. The strings in entry
  // point into this buffer, so they are copied to QStrings before it goes.
  std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
  passwd entry{};
  passwd* result = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result) {
    account.name = QString::fromLocal8Bit(result->pw_name);
    // The full name is the first comma-separated field of the GECOS entry.
    account.fullName = QString::fromLocal8Bit(result->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
    account.home = QString::fromLocal8Bit(result->pw_dir);
  }
  if (account.name.isEmpty()) account.name = qEnvironmentVariable("USER");
  return account;
}
}  // namespace

QString LinuxSystemInfo::operatingSystemVersionString() const {
  return QSysInfo::prettyProductName() + QStringLiteral(", kernel ") + QSysInfo::kernelVersion();
}

uint64_t LinuxSystemInfo::physicalMemoryBytes() const {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  // Widened before multiplying, so the product does not depend on the width of long: 4194304 pages
  // of 4096 bytes give 17179869184. An unknown value gives 0.
  return pages > 0 && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) : 0;
}

bool LinuxSystemInfo::isLowPowerModeEnabled() const {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return false;
  QDBusMessage get = QDBusMessage::createMethodCall(
      QStringLiteral("net.hadess.PowerProfiles"), QStringLiteral("/net/hadess/PowerProfiles"),
      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << QStringLiteral("net.hadess.PowerProfiles") << QStringLiteral("ActiveProfile");
  // Blocks the caller for at most 300 ms. A missing service, an error or a timeout makes the reply
  // invalid, which counts as not in low power mode.
  const QDBusReply<QDBusVariant> reply = bus.call(get, QDBus::Block, 300);
  return reply.isValid() && reply.value().variant().toString() == QLatin1String("power-saver");
}

QString LinuxSystemInfo::userShortName() const {
  return currentAccount().name;
}
QString LinuxSystemInfo::userFullName() const {
  return currentAccount().fullName;
}

QString LinuxSystemInfo::homePath() const {
  const QString home = currentAccount().home;
  return home.isEmpty() ? QDir::homePath() : home;
}

}  // namespace corvane
