/*
 * Brings up a private D-Bus session bus and a headless KWin with Xwayland in a scratch folder, so
 * that tests can talk to a real compositor apart from the user's session. start() hands out a
 * desktop only after launch() has seen the bus answer, KWin's name appear on it and an X display
 * turn up. Each of these steps fills in a field (bus address, socket, X display) that the client
 * environments and connections read later. A failed launch leaves through the same destructor as a
 * finished test, so processes already started are ended either way.
 */
#include "support/KWinTestDesktop.h"

#include "support/XvfbServer.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QStandardPaths>
#include <QTimer>

#include <sys/stat.h>

#include <atomic>

namespace corvane::test {

namespace {

// One budget for the whole of launch(): what the bus takes is gone from KWin's and Xwayland's
// waits. movePointer() gives its tool the same limit afresh.
constexpr int kKWinStartMs = 30000;
// Numbers the desktops of this process, since Qt looks up D-Bus connections by a process-wide
// name.
std::atomic<int> gDesktops{0};

// Creates missing parent folders and replaces a file that is already there.
bool writeKWinFile(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

}  // namespace

std::unique_ptr<KWinTestDesktop> KWinTestDesktop::start(QString* error) {
  std::unique_ptr<KWinTestDesktop> desktop(new KWinTestDesktop());
  if (!desktop->launch(error)) return nullptr;
  return desktop;
}

// Runs after a partial launch too, hence the null checks. The test's own connections close first
// and the bus goes last, so KWin still has its bus while it is being ended.
KWinTestDesktop::~KWinTestDesktop() {
  QDBusConnection::disconnectFromBus(busName_);
  QDBusConnection::disconnectFromBus(busName_ + QStringLiteral("-other"));
  if (kwin_) endProcess(*kwin_);
  if (busDaemon_) endProcess(*busDaemon_);
}

// Uses home_, runtime_ and busAddress_ as they are at the call, so launch() sets all three before
// it builds KWin's environment.
QProcessEnvironment KWinTestDesktop::baseEnvironment() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Removes what would lead a child to the host's display or session; the client environments then
  // add back just the display they are meant for.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE",
                           "XDG_CURRENT_DESKTOP", "SESSION_MANAGER"})
    env.remove(QString::fromLatin1(name));
  env.insert(QStringLiteral("HOME"), home_);
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_ + QStringLiteral("/.config"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), home_ + QStringLiteral("/.local/share"));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), home_ + QStringLiteral("/.cache"));
  env.insert(QStringLiteral("XDG_STATE_HOME"), home_ + QStringLiteral("/.local/state"));
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress_);
  return env;
}

QProcessEnvironment KWinTestDesktop::waylandClientEnvironment() const {
  QProcessEnvironment env = baseEnvironment();
  env.insert(QStringLiteral("WAYLAND_DISPLAY"), socket_);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
  return env;
}

QProcessEnvironment KWinTestDesktop::x11ClientEnvironment() const {
  QProcessEnvironment env = baseEnvironment();
  env.insert(QStringLiteral("DISPLAY"), xDisplay_);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  return env;
}

QDBusConnection KWinTestDesktop::bus() const {
  return QDBusConnection(busName_);
}

// Qt returns the existing connection when the name is already taken, so repeated calls share one,
// separate from bus().
QDBusConnection KWinTestDesktop::otherConnection() const {
  return QDBusConnection::connectToBus(busAddress_, busName_ + QStringLiteral("-other"));
}

QString KWinTestDesktop::log() const {
  QFile file(dir_.filePath(QStringLiteral("kwin.log")));
  if (!file.open(QIODevice::ReadOnly)) return {};
  // Keeps the last 4000 bytes, where the reason for a failed start is likeliest to be.
  return QString::fromUtf8(file.readAll().right(4000));
}

bool KWinTestDesktop::launch(QString* error) {
  // Stores the reason if the caller wants one, and returns false so that each failing step can
  // return it directly.
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const QString kwinProgram = QStandardPaths::findExecutable(QStringLiteral("kwin_wayland"));
  const QString busProgram = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
  if (kwinProgram.isEmpty() || busProgram.isEmpty())
    return fail(QStringLiteral("kwin_wayland or dbus-daemon is not installed (scripts/install-deps.sh installs them)"));
  if (!dir_.isValid()) return fail(QStringLiteral("no scratch folder"));
  home_ = dir_.filePath(QStringLiteral("home"));
  runtime_ = dir_.filePath(QStringLiteral("runtime"));
  QDir().mkpath(home_);
  QDir().mkpath(runtime_);
  ::chmod(QFile::encodeName(runtime_).constData(), 0700);

  // The packaged binary carries a file capability that a container's bounding set may lack.
  const QString kwinCopy = dir_.filePath(QStringLiteral("kwin_wayland"));
  if (!QFile::copy(kwinProgram, kwinCopy)) return fail(QStringLiteral("could not copy kwin_wayland"));
  QFile::setPermissions(kwinCopy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  // KWin offers its fake-input protocol only to programs that a desktop file names.
  const QByteArray pointerEntry = "[Desktop Entry]\nType=Application\nName=Corvane test pointer\nExec=" +
                                  QFile::encodeName(QStringLiteral(CORVANE_TEST_FAKE_POINTER)) +
                                  "\nNoDisplay=true\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n";
  // This lies in the XDG_DATA_HOME that KWin is started with, and is written before that start so
  // that KWin can find it.
  if (!writeKWinFile(home_ + QStringLiteral("/.local/share/applications/corvane-test-fake-pointer.desktop"),
                 pointerEntry))
    return fail(QStringLiteral("could not write the fake-pointer desktop file"));

  busDaemon_ = makeChildProcess();
  // Without forking, the daemon stays the child that the destructor ends. It prints its address on
  // standard output, which is read below.
  busDaemon_->start(busProgram, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                                 QStringLiteral("--print-address=1"),
                                 QStringLiteral("--address=unix:dir=") + runtime_});
  QDeadlineTimer deadline(kKWinStartMs);
  QByteArray address;
  // The address may arrive in pieces; the newline marks its end. A daemon that exits early ends
  // the wait before the deadline.
  while (!address.contains('\n') && !deadline.hasExpired() && busDaemon_->state() != QProcess::NotRunning) {
    // At least 1 ms, so the wait keeps a positive limit when the time has just run out.
    busDaemon_->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    address += busDaemon_->readAllStandardOutput();
  }
  busAddress_ = QString::fromUtf8(address.trimmed());
  if (busAddress_.isEmpty()) return fail(QStringLiteral("dbus-daemon did not start"));
  // The first desktop of a process gets "corvane-kwin-test-0", the next "corvane-kwin-test-1".
  busName_ = QStringLiteral("corvane-kwin-test-%1").arg(gDesktops.fetch_add(1));
  QDBusConnection connection = QDBusConnection::connectToBus(busAddress_, busName_);
  if (!connection.isConnected()) return fail(QStringLiteral("could not connect to the private bus"));

  // A Wayland socket name is resolved inside XDG_RUNTIME_DIR, which is this desktop's own folder,
  // so two desktops in one process can share the name.
  socket_ = QStringLiteral("corvane-kwin-%1").arg(QCoreApplication::applicationPid());
  kwin_ = makeChildProcess();
  kwin_->setProcessEnvironment(baseEnvironment());
  kwin_->setStandardOutputFile(dir_.filePath(QStringLiteral("kwin.log")));
  // Appends, since standard output goes to the same file and truncating it again would lose lines.
  kwin_->setStandardErrorFile(dir_.filePath(QStringLiteral("kwin.log")), QIODevice::Append);
  // Waits for KWin's name on the bus from before the start, so that no announcement is missed.
  QDBusServiceWatcher watcher(QStringLiteral("org.kde.KWin"), connection,
                              QDBusServiceWatcher::WatchForRegistration);
  QEventLoop loop;
  QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, &QEventLoop::quit);
  // A KWin that dies at startup ends the wait at once instead of using up the time.
  QObject::connect(kwin_.get(), &QProcess::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(int(std::max<qint64>(1, deadline.remainingTime())), &loop, &QEventLoop::quit);
  kwin_->start(kwinCopy, {QStringLiteral("--virtual"), QStringLiteral("--width"), QStringLiteral("1280"),
                          QStringLiteral("--height"), QStringLiteral("800"), QStringLiteral("--socket"), socket_,
                          QStringLiteral("--xwayland")});
  if (!connection.interface()->isServiceRegistered(QStringLiteral("org.kde.KWin")).value()) loop.exec();
  // The loop also quits on KWin's exit and on the timeout, so the name is asked for again to tell
  // success from those.
  if (!connection.interface()->isServiceRegistered(QStringLiteral("org.kde.KWin")).value())
    return fail(QStringLiteral("KWin did not come up on the bus: ") + log());

  // KWin writes its own pid into the lock file of the display it gives Xwayland; the file may
  // come a moment after the bus name.
  const QByteArray pid = QByteArray::number(kwin_->processId());
  // Picks the lock file whose content, without its padding, is KWin's pid; other X servers' locks
  // in /tmp are passed over.
  auto findDisplay = [&] {
    for (const QFileInfo& lock : QDir(QStringLiteral("/tmp")).entryInfoList({QStringLiteral(".X*-lock")},
                                                                            QDir::Files | QDir::Hidden)) {
      QFile file(lock.absoluteFilePath());
      if (!file.open(QIODevice::ReadOnly) || file.readAll().trimmed() != pid) continue;
      // ".X12-lock" loses its first two characters, then the five of "-lock", which leaves "12"
      // and gives ":12".
      xDisplay_ = QLatin1Char(':') + lock.fileName().mid(2).chopped(5);
      return true;
    }
    return false;
  };
  QFileSystemWatcher tmp({QStringLiteral("/tmp")});
  QEventLoop lockLoop;
  QObject::connect(&tmp, &QFileSystemWatcher::directoryChanged, &lockLoop, [&] {
    if (findDisplay()) lockLoop.quit();
  });
  QObject::connect(kwin_.get(), &QProcess::finished, &lockLoop, &QEventLoop::quit);
  QTimer::singleShot(int(std::max<qint64>(1, deadline.remainingTime())), &lockLoop, &QEventLoop::quit);
  // Looks once after the watcher is in place: a lock file made before it would cause no further
  // signal.
  if (!findDisplay()) lockLoop.exec();
  if (xDisplay_.isEmpty()) return fail(QStringLiteral("KWin started no Xwayland display"));
  return true;
}

bool KWinTestDesktop::movePointer(QPoint to) {
  QProcess tool;
  tool.setProcessEnvironment(waylandClientEnvironment());
  tool.start(QStringLiteral(CORVANE_TEST_FAKE_POINTER), {QString::number(to.x()), QString::number(to.y())});
  // False when the tool does not start, overruns the limit, crashes or exits with a status other
  // than 0.
  return tool.waitForFinished(kKWinStartMs) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

}  // namespace corvane::test
