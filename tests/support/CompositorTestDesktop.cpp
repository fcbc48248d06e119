#include "support/CompositorTestDesktop.h"

#include "support/StuckForkGuard.h"
#include "support/XvfbServer.h"

#include "platform/linux/wayland/GnomeExtensionVariant.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusServiceWatcher>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <wayland-client.h>
#include <xcb/xcb.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <atomic>

namespace corvane::test {

namespace {

constexpr int kCompositorStartMs = 30000;
std::atomic<int> gDesktops{0};

bool writeKWinFile(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// The first child of a process, once it has one (bwrap's is the program it runs).
pid_t firstChild(pid_t parent, QDeadlineTimer deadline) {
  QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(parent));
  for (;;) {
    if (children.open(QIODevice::ReadOnly)) {
      const QByteArray first = children.readAll().trimmed().split(' ').value(0);
      children.close();
      if (!first.isEmpty()) return pid_t(first.toInt());
    }
    if (deadline.hasExpired() || ::kill(parent, 0) != 0) return 0;
    ::usleep(2000);
  }
}

// Whether the compositor's seat offers its clients a pointer, as a client learns it.
bool seatOffersPointer(const QString& socketPath) {
  wl_display* display = wl_display_connect(QFile::encodeName(socketPath).constData());
  if (!display) return false;
  struct Seat {
    wl_seat* seat = nullptr;
    uint32_t capabilities = 0;
  } seat;
  static const wl_seat_listener seatListener{
      [](void* data, wl_seat*, uint32_t capabilities) { static_cast<Seat*>(data)->capabilities = capabilities; },
      [](void*, wl_seat*, const char*) {}};
  static const wl_registry_listener registryListener{
      [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
        auto* found = static_cast<Seat*>(data);
        if (found->seat || std::strcmp(interface, wl_seat_interface.name) != 0) return;
        found->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        wl_seat_add_listener(found->seat, &seatListener, data);
      },
      [](void*, wl_registry*, uint32_t) {}};
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registryListener, &seat);
  // The seat's global, then its capabilities.
  wl_display_roundtrip(display);
  wl_display_roundtrip(display);
  if (seat.seat) wl_seat_destroy(seat.seat);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return seat.capabilities & WL_SEAT_CAPABILITY_POINTER;
}

}  // namespace

CompositorTestDesktop::CompositorTestDesktop(Options options) : options_(std::move(options)) {
  // A root shares the host's /tmp only: there the scratch folder is, whatever TMPDIR says.
  if (options_.root.isEmpty())
    dir_.emplace();
  else
    dir_.emplace(QStringLiteral("/tmp/corvane-compositor-XXXXXX"));
}

QString CompositorTestDesktop::generationRoot() {
  return qEnvironmentVariable("CORVANE_TEST_ROOT");
}

QStringList CompositorTestDesktop::rootCommand(const QString& program, bool endsWithParent) const {
  if (options_.root.isEmpty()) return {program};
  // The root read-only, with the host's devices, its processes (one process-id space: the
  // compositor reads its clients' /proc entries, and the clients learn its pid) and its /tmp.
  QStringList command{QStandardPaths::findExecutable(QStringLiteral("bwrap"))};
  command << QStringLiteral("--ro-bind") << options_.root << QStringLiteral("/");
  command << QStringLiteral("--dev-bind") << QStringLiteral("/dev") << QStringLiteral("/dev");
  command << QStringLiteral("--proc") << QStringLiteral("/proc");
  command << QStringLiteral("--ro-bind") << QStringLiteral("/sys") << QStringLiteral("/sys");
  command << QStringLiteral("--bind") << QStringLiteral("/tmp") << QStringLiteral("/tmp");
  command << QStringLiteral("--tmpfs") << QStringLiteral("/run");
  if (endsWithParent) command << QStringLiteral("--die-with-parent");
  return command << QStringLiteral("--") << program;
}

QProcessEnvironment CompositorTestDesktop::rootEnvironment(QProcessEnvironment env) const {
  // The host's preloads and plugin paths name the host's libraries, which the root lacks or holds
  // in other versions.
  if (!options_.root.isEmpty())
    for (const char* name : {"LD_PRELOAD", "LD_LIBRARY_PATH", "QT_PLUGIN_PATH", "QML2_IMPORT_PATH",
                             "GIO_EXTRA_MODULES", "GSETTINGS_SCHEMA_DIR", "UMOCKDEV_DIR"})
      env.remove(QString::fromLatin1(name));
  return env;
}

void CompositorTestDesktop::startInSession(QProcess& process, const QString& program,
                                           const QStringList& arguments) const {
  QStringList command = rootCommand(program);
  const QString first = command.takeFirst();
  process.setProcessEnvironment(rootEnvironment(baseEnvironment()));
  process.start(first, command + arguments);
}

QVersionNumber CompositorTestDesktop::compositorVersion() const {
  if (version_) return *version_;
  // From the package database: KWin 5 answers --version only with its own platform plugin.
  const QString package =
      options_.kind == Kind::kwin ? QStringLiteral("kwin-wayland") : QStringLiteral("gnome-shell");
  QStringList arguments{QStringLiteral("-W"), QStringLiteral("-f"), QStringLiteral("${Version}"), package};
  if (!options_.root.isEmpty())
    arguments.prepend(QStringLiteral("--admindir=") + options_.root + QStringLiteral("/var/lib/dpkg"));
  QProcess query;
  query.start(QStringLiteral("dpkg-query"), arguments);
  query.waitForFinished(kCompositorStartMs);
  // "4:6.3.6-1": the epoch and the Debian revision around the upstream version.
  QString text = QString::fromLatin1(query.readAllStandardOutput()).trimmed();
  text = text.mid(text.indexOf(QLatin1Char(':')) + 1);
  version_ = QVersionNumber::fromString(text);
  return *version_;
}

bool CompositorTestDesktop::prepareRoot(QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const QString root = options_.root;
  const QString suite = QFileInfo(root).fileName();
  const QString make = QStringLiteral(" (scripts/make-root.sh %1 %2 makes it)").arg(suite, root);
  // The marker of a finished root (see scripts/make-root.sh).
  if (!QFile::exists(root + QStringLiteral("/var/lib/corvane-root/packages")))
    return fail(QStringLiteral("the root %1 is not ready").arg(root) + make);
  if (root.contains(QLatin1Char(' '))) return fail(QStringLiteral("the root's path holds a space: ") + root);
  if (QStandardPaths::findExecutable(QStringLiteral("bwrap")).isEmpty())
    return fail(QStringLiteral("bwrap is not installed (scripts/install-deps.sh installs it)"));
  const QString program =
      options_.kind == Kind::kwin ? QStringLiteral("kwin_wayland") : QStringLiteral("gnome-shell");
  if (!QFile::exists(root + QStringLiteral("/usr/bin/") + program))
    return fail(QStringLiteral("the root %1 has no %2").arg(root, program) + make);
  // The root's session services (dconf, which serves gsettings, among them), started by the bus
  // inside the root: the bus reads the scratch XDG_DATA_HOME's service files before the host's.
  const QString services = home_ + QStringLiteral("/.local/share/dbus-1/services");
  QDir().mkpath(services);
  // Not ended with their parent: the bus starts a service through a helper process that ends once
  // the service has its name. A service ends when the bus does.
  const QString prefix = rootCommand(QString(), false).join(QLatin1Char(' '));
  for (const QFileInfo& service : QDir(root + QStringLiteral("/usr/share/dbus-1/services"))
                                      .entryInfoList({QStringLiteral("*.service")}, QDir::Files)) {
    QFile in(service.absoluteFilePath());
    if (!in.open(QIODevice::ReadOnly)) continue;
    QByteArray text;
    for (const QByteArray& line : in.readAll().split('\n')) {
      if (line.startsWith("SystemdService=")) continue;  // no systemd here to ask
      text += line.startsWith("Exec=") ? "Exec=" + prefix.toUtf8() + line.mid(5) : line;
      text += '\n';
    }
    if (!writeKWinFile(services + QLatin1Char('/') + service.fileName(), text.trimmed() + '\n'))
      return fail(QStringLiteral("could not write the session services of the root"));
  }
  return true;
}

std::unique_ptr<CompositorTestDesktop> CompositorTestDesktop::start(const Options& options, QString* error) {
  std::unique_ptr<CompositorTestDesktop> desktop(new CompositorTestDesktop(options));
  if (!desktop->launch(error)) return nullptr;
  return desktop;
}

CompositorTestDesktop::~CompositorTestDesktop() {
  QDBusConnection::disconnectFromBus(busName_);
  QDBusConnection::disconnectFromBus(busName_ + QStringLiteral("-other"));
  if (fakePointer_) endProcess(*fakePointer_);
  endCompositor();
  if (busDaemon_) endProcess(*busDaemon_);
  if (systemBus_) endProcess(*systemBus_);
}

QProcessEnvironment CompositorTestDesktop::baseEnvironment() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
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
  if (!systemBusAddress_.isEmpty()) env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), systemBusAddress_);
  return env;
}

QProcessEnvironment CompositorTestDesktop::waylandClientEnvironment() const {
  QProcessEnvironment env = baseEnvironment();
  env.insert(QStringLiteral("WAYLAND_DISPLAY"), socket_);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
  return env;
}

QProcessEnvironment CompositorTestDesktop::x11ClientEnvironment() const {
  QProcessEnvironment env = baseEnvironment();
  env.insert(QStringLiteral("DISPLAY"), xDisplay_);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  // Mutter's Xwayland takes clients with its cookie only.
  const QStringList cookies =
      QDir(runtime_).entryList({QStringLiteral(".mutter-Xwaylandauth.*")}, QDir::Files | QDir::Hidden);
  if (!cookies.isEmpty()) env.insert(QStringLiteral("XAUTHORITY"), QDir(runtime_).filePath(cookies.first()));
  return env;
}

QDBusConnection CompositorTestDesktop::bus() const {
  return QDBusConnection(busName_);
}

QDBusConnection CompositorTestDesktop::otherConnection() const {
  return QDBusConnection::connectToBus(busAddress_, busName_ + QStringLiteral("-other"));
}

QString CompositorTestDesktop::log() const {
  QFile file(dir_->filePath(QStringLiteral("compositor.log")));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll().right(4000));
}

bool CompositorTestDesktop::startBus(QProcess& daemon, QString& address, const QString& folder) {
  // Services the bus starts on demand (dconf) live in the scratch home too.
  daemon.setProcessEnvironment(rootEnvironment(baseEnvironment()));
  daemon.start(QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")),
               {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                QStringLiteral("--print-address=1"), QStringLiteral("--address=unix:dir=") + folder});
  QDeadlineTimer deadline(kCompositorStartMs);
  QByteArray out;
  while (!out.contains('\n') && !deadline.hasExpired() && daemon.state() != QProcess::NotRunning) {
    daemon.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    out += daemon.readAllStandardOutput();
  }
  address = QString::fromUtf8(out.trimmed());
  return !address.isEmpty();
}

bool CompositorTestDesktop::launch(QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const bool kwin = options_.kind == Kind::kwin;
  const bool inRoot = !options_.root.isEmpty();
  const QString name = kwin ? QStringLiteral("kwin_wayland") : QStringLiteral("gnome-shell");
  const QString program =
      inRoot ? options_.root + QStringLiteral("/usr/bin/") + name : QStandardPaths::findExecutable(name);
  if (!inRoot &&
      (program.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()))
    return fail(name + QStringLiteral(" or dbus-daemon is not installed (scripts/install-deps.sh installs them)"));
  if (!dir_->isValid()) return fail(QStringLiteral("no scratch folder"));
  home_ = dir_->filePath(QStringLiteral("home"));
  runtime_ = dir_->filePath(QStringLiteral("runtime"));
  QDir().mkpath(home_);
  QDir().mkpath(runtime_);
  ::chmod(QFile::encodeName(runtime_).constData(), 0700);
  fakePointerProgram_ = QStringLiteral(CORVANE_TEST_FAKE_POINTER);
  if (inRoot) {
    if (!prepareRoot(error)) return false;
    // KWin grants fake input to the program a desktop entry names only when it finds that
    // program, by the same path, on its own side: a copy in the shared /tmp.
    if (kwin) {
      fakePointerProgram_ = dir_->filePath(QStringLiteral("corvane_test_fake_pointer"));
      if (!QFile::copy(QStringLiteral(CORVANE_TEST_FAKE_POINTER), fakePointerProgram_))
        return fail(QStringLiteral("could not copy the fake-pointer program"));
    }
  }

  busDaemon_ = makeChildProcess();
  if (!startBus(*busDaemon_, busAddress_, runtime_)) return fail(QStringLiteral("dbus-daemon did not start"));
  busName_ = QStringLiteral("corvane-compositor-test-%1").arg(gDesktops.fetch_add(1));
  QDBusConnection connection = QDBusConnection::connectToBus(busAddress_, busName_);
  if (!connection.isConnected()) return fail(QStringLiteral("could not connect to the private bus"));

  // In a root, GNOME Shell by its path there.
  binary_ = inRoot ? QStringLiteral("/usr/bin/gnome-shell") : program;
  if (kwin) {
    // The packaged binary carries a file capability that a container's bounding set may lack.
    binary_ = dir_->filePath(QStringLiteral("kwin_wayland"));
    if (!QFile::copy(program, binary_)) return fail(QStringLiteral("could not copy kwin_wayland"));
    QFile::setPermissions(binary_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // KWin offers its fake-input protocol only to programs that a desktop file names. Quoted: the
    // build folder's path may hold spaces.
    const QByteArray pointerEntry = "[Desktop Entry]\nType=Application\nName=Corvane test pointer\nExec=\"" +
                                    QFile::encodeName(fakePointerProgram_) +
                                    "\"\nNoDisplay=true\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n";
    if (!writeKWinFile(home_ + QStringLiteral("/.local/share/applications/corvane-test-fake-pointer.desktop"),
                       pointerEntry))
      return fail(QStringLiteral("could not write the fake-pointer desktop file"));
    // KWin 6 finds desktop entries only through an applications menu, which Plasma's workspace
    // brings: a minimal one that takes every entry.
    if (compositorVersion().majorVersion() >= 6 &&
        !writeKWinFile(home_ + QStringLiteral("/.config/menus/applications.menu"),
                       "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
                       "<Menu>\n  <Name>Applications</Name>\n  <DefaultAppDirs/>\n  <DefaultDirectoryDirs/>\n"
                       "  <Include><All/></Include>\n</Menu>\n"))
      return fail(QStringLiteral("could not write the applications menu"));
    QByteArray kwinrc;
    if (!options_.kwinEdgeTiling) kwinrc += "[Windows]\nElectricBorderTiling=false\nElectricBorderMaximize=false\n";
    const int scale = std::max(1, options_.kwinScale);
    if (scale > 1) kwinrc += "[Xwayland]\nScale=" + QByteArray::number(scale) + "\n";
    if (!kwinrc.isEmpty() && !writeKWinFile(home_ + QStringLiteral("/.config/kwinrc"), kwinrc))
      return fail(QStringLiteral("could not write kwinrc"));
    // KWin 6 makes the virtual output's mode the size times the scale, but takes the output's
    // scale from its output configuration, which otherwise it makes itself at scale 1.
    if (scale > 1 && compositorVersion().majorVersion() >= 6 &&
        !writeKWinFile(home_ + QStringLiteral("/.config/kwinoutputconfig.json"),
                       "[{\"name\": \"outputs\", \"data\": [{\"connectorName\": \"Virtual-0\", \"scale\": " +
                           QByteArray::number(scale) +
                           "}]},\n {\"name\": \"setups\", \"data\": [{\"lidClosed\": false, \"outputs\": "
                           "[{\"enabled\": true, \"outputIndex\": 0, \"position\": {\"x\": 0, \"y\": 0}, "
                           "\"priority\": 0}]}]}]\n"))
      return fail(QStringLiteral("could not write KWin's output configuration"));
    // The virtual output's size is in logical pixels.
    arguments_ = {QStringLiteral("--virtual"), QStringLiteral("--width"),  QStringLiteral("1280"),
                  QStringLiteral("--height"),  QStringLiteral("800"),      QStringLiteral("--scale"),
                  QString::number(scale),      QStringLiteral("--xwayland")};
    service_ = QStringLiteral("org.kde.KWin");
  } else {
    if (!prepareGnome(error)) return false;
    arguments_ = {QStringLiteral("--headless"), QStringLiteral("--wayland"), QStringLiteral("--virtual-monitor"),
                  QStringLiteral("1280x800")};
    // Its D-Bus objects (/org/gnome/Shell) exist once its own services have taken their names.
    service_ = QStringLiteral("org.gnome.Shell.Screenshot");
  }

  return startCompositor(error);
}

bool CompositorTestDesktop::startCompositor(QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const bool kwin = options_.kind == Kind::kwin;
  const QString name = kwin ? QStringLiteral("kwin_wayland") : QStringLiteral("gnome-shell");
  QDBusConnection connection = bus();
  // Each start has a socket of its own: a compositor that ended may leave its socket's lock.
  socket_ = QStringLiteral("corvane-%1-%2-%3").arg(name).arg(QCoreApplication::applicationPid()).arg(++starts_);
  QStringList arguments = arguments_;
  arguments << (kwin ? QStringList{QStringLiteral("--socket"), socket_}
                     : QStringList{QStringLiteral("--wayland-display=") + socket_});
  xDisplay_.clear();
  remoteSession_.clear();
  if (fakePointer_) endProcess(*fakePointer_);
  fakePointer_.reset();
  QDeadlineTimer deadline(kCompositorStartMs);
  compositor_ = makeChildProcess();
  compositor_->setProcessEnvironment(rootEnvironment(baseEnvironment()));
  compositor_->setStandardOutputFile(dir_->filePath(QStringLiteral("compositor.log")));
  compositor_->setStandardErrorFile(dir_->filePath(QStringLiteral("compositor.log")), QIODevice::Append);
  // Waits for the compositor's name on the bus from before the start, so that no announcement is missed.
  QDBusServiceWatcher watcher(service_, connection, QDBusServiceWatcher::WatchForRegistration);
  QEventLoop loop;
  QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, &QEventLoop::quit);
  QObject::connect(compositor_.get(), &QProcess::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(int(std::max<qint64>(1, deadline.remainingTime())), &loop, &QEventLoop::quit);
  QStringList command = rootCommand(binary_);
  const QString first = command.takeFirst();
  compositor_->start(first, command + arguments);
  compositorPid_ = pid_t(compositor_->processId());
  if (!options_.root.isEmpty() && compositorPid_ > 0) compositorPid_ = firstChild(compositorPid_, deadline);
  if (!kwin && compositorPid_ > 0) forkGuard_ = std::make_unique<StuckForkGuard>(compositorPid_);
  if (!connection.interface()->isServiceRegistered(service_).value()) loop.exec();
  if (!connection.interface()->isServiceRegistered(service_).value())
    return fail(name + QStringLiteral(" did not come up on the bus: ") + log());

  // The compositor writes its own pid into the lock file of the display it gives Xwayland (GNOME
  // holds two; the first is the clients'); the file may come a moment after the bus name.
  const QByteArray pid = QByteArray::number(compositorPid_);
  auto findDisplay = [&] {
    QFileInfoList locks =
        QDir(QStringLiteral("/tmp")).entryInfoList({QStringLiteral(".X*-lock")}, QDir::Files | QDir::Hidden);
    std::sort(locks.begin(), locks.end(), [](const QFileInfo& a, const QFileInfo& b) {
      return a.fileName().mid(2).chopped(5).toInt() < b.fileName().mid(2).chopped(5).toInt();
    });
    for (const QFileInfo& lock : locks) {
      QFile file(lock.absoluteFilePath());
      if (!file.open(QIODevice::ReadOnly) || file.readAll().trimmed() != pid) continue;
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
  QObject::connect(compositor_.get(), &QProcess::finished, &lockLoop, &QEventLoop::quit);
  QTimer::singleShot(int(std::max<qint64>(1, deadline.remainingTime())), &lockLoop, &QEventLoop::quit);
  if (!findDisplay()) lockLoop.exec();
  if (xDisplay_.isEmpty()) return fail(name + QStringLiteral(" started no Xwayland display"));
  return kwin || finishGnome(error);
}

void CompositorTestDesktop::endCompositor() {
  // First, while the forks still have the compositor as their parent.
  forkGuard_.reset();
  // bwrap passes on no signal: the compositor in a root is asked itself, as on the host.
  if (compositor_ && !options_.root.isEmpty() && compositorPid_ > 0 &&
      compositor_->state() == QProcess::Running) {
    ::kill(compositorPid_, SIGTERM);
    compositor_->waitForFinished(5000);
  }
  compositorPid_ = 0;
  if (compositor_) endProcess(*compositor_);
  compositor_.reset();
}

bool CompositorTestDesktop::logInAgain(QString* error) {
  endCompositor();
  return startCompositor(error);
}

bool CompositorTestDesktop::prepareGnome(QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  // GNOME Shell aborts without a system bus; an empty private one is enough.
  const QString systemDir = dir_->filePath(QStringLiteral("system-bus"));
  QDir().mkpath(systemDir);
  systemBus_ = makeChildProcess();
  if (!startBus(*systemBus_, systemBusAddress_, systemDir)) return fail(QStringLiteral("no private system bus"));
  // Where no login made the X11 socket folder (1777, by tmpfiles), Mutter makes it itself, under
  // its umask, and then refuses to start Xwayland in it as not world-writable.
  const char* sockets = "/tmp/.X11-unix";
  struct stat folder;
  if (::stat(sockets, &folder) != 0) ::mkdir(sockets, 01777);
  if (::stat(sockets, &folder) == 0 && folder.st_uid == ::getuid() && (folder.st_mode & 07777) != 01777)
    ::chmod(sockets, 01777);
  auto setting = [&](const QString& schema, const QString& key, const QString& value) {
    QProcess gsettings;
    startInSession(gsettings, QStringLiteral("gsettings"), {QStringLiteral("set"), schema, key, value});
    return gsettings.waitForFinished(kCompositorStartMs) && gsettings.exitCode() == 0;
  };
  if (!options_.gnomeEdgeTiling &&
      !setting(QStringLiteral("org.gnome.mutter"), QStringLiteral("edge-tiling"), QStringLiteral("false")))
    return fail(QStringLiteral("gsettings could not turn Mutter's edge tiling off"));
  // The hot corner would open the overview whenever a test's pointer reaches the top left, and
  // from GNOME 50 on, where the pointer starts in that corner, its pressure barrier holds the
  // pointer's first motion out of it on the top edge.
  if (!setting(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-hot-corners"),
               QStringLiteral("false")))
    return fail(QStringLiteral("gsettings could not turn the shell's hot corner off"));
  if (!options_.gnomeExtension) return true;
  const QString uuid = QStringLiteral("corvane-windows@corvane.com");
  const QString target = home_ + QStringLiteral("/.local/share/gnome-shell/extensions/") + uuid;
  QDir().mkpath(target);
  // The variant whose metadata lists the shell's version, as Corvane picks it.
  const int shellMajor = compositorVersion().majorVersion();
  const QString source = GnomeExtensionVariant::folderFor(GnomeExtensionVariant::bundledRoot(), shellMajor);
  if (source.isEmpty())
    return fail(QStringLiteral("Corvane has no GNOME Shell extension for GNOME Shell %1").arg(shellMajor));
  for (const QString& file : {QStringLiteral("metadata.json"), QStringLiteral("extension.js")})
    if (!QFile::copy(source + QLatin1Char('/') + file, target + QLatin1Char('/') + file))
      return fail(QStringLiteral("could not install the extension"));
  if (!setting(QStringLiteral("org.gnome.shell"), QStringLiteral("enabled-extensions"),
               QStringLiteral("['") + uuid + QStringLiteral("']")))
    return fail(QStringLiteral("gsettings could not enable the extension"));
  return true;
}

bool CompositorTestDesktop::finishGnome(QString* error) {
  // The shell opens its overview at start, which would take the focus from the first activation.
  // Its startup animation opens it a moment after the shell answers, and a close before that does
  // nothing: it is closed once it is open.
  auto overviewShown = [this] {
    QDBusMessage get = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.gnome.Shell") << QStringLiteral("OverviewActive");
    const QDBusMessage reply = bus().call(get, QDBus::Block, kCompositorStartMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           qdbus_cast<QDBusVariant>(reply.arguments().first()).variant().toBool();
  };
  for (QDeadlineTimer opening(kCompositorStartMs); !overviewShown() && !opening.hasExpired();)
    QThread::msleep(50);
  // Until its startup animation has ended, the shell keeps an input-blocking cover over every
  // window, and GNOME 50's never ends when the overview it animates is closed while it runs: no
  // client is then ever given the pointer. The shell says on its standard error when it has ended.
  QFile output(dir_->filePath(QStringLiteral("compositor.log")));
  auto started = [&] {
    if (!output.isOpen() && !output.open(QIODevice::ReadOnly)) return false;
    output.seek(0);
    return output.readAll().contains("GNOME Shell started at");
  };
  for (QDeadlineTimer animating(kCompositorStartMs); !started() && !animating.hasExpired();) QThread::msleep(50);
  if (!started()) {
    if (error) *error = QStringLiteral("the shell never ended its startup animation: ") + log();
    return false;
  }
  QDBusMessage close = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("Set"));
  close << QStringLiteral("org.gnome.Shell") << QStringLiteral("OverviewActive") << QVariant::fromValue(QDBusVariant(false));
  const QDBusMessage reply = bus().call(close, QDBus::Block, kCompositorStartMs);
  if (reply.type() != QDBusMessage::ReplyMessage) {
    if (error) *error = QStringLiteral("could not close the overview: ") + reply.errorMessage();
    return false;
  }
  for (QDeadlineTimer closing(kCompositorStartMs); overviewShown() && !closing.hasExpired();) QThread::msleep(50);
  // Mutter's remote-desktop session makes its virtual pointer only at its first pointer event, and
  // clients that came before the seat offered it may never have the pointer entering their windows.
  // A real seat has its pointer from the start: a motion by nothing makes this one's now, and the
  // clients start once the seat offers it.
  const QString socketPath = runtime_ + QLatin1Char('/') + socket_;
  bool offered = movePointerBy({});
  for (QDeadlineTimer making(kCompositorStartMs); offered && !seatOffersPointer(socketPath);) {
    offered = !making.hasExpired();
    QThread::msleep(20);
  }
  if (!offered) {
    if (error) *error = QStringLiteral("the shell's seat offered no pointer after a remote-desktop motion");
    return false;
  }
  return true;
}

bool CompositorTestDesktop::remoteDesktop(const QString& method, const QVariantList& args) {
  auto remote = [&](const QString& path, const QString& interface, const QString& name, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Mutter.RemoteDesktop"), path,
                                                       interface, name);
    call.setArguments(arguments);
    return bus().call(call, QDBus::Block, kCompositorStartMs);
  };
  const QString session = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
  if (remoteSession_.isEmpty()) {
    const QDBusMessage created = remote(QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                                        QStringLiteral("org.gnome.Mutter.RemoteDesktop"), QStringLiteral("CreateSession"), {});
    if (created.type() != QDBusMessage::ReplyMessage || created.arguments().isEmpty()) return false;
    remoteSession_ = qdbus_cast<QDBusObjectPath>(created.arguments().first()).path();
    if (remote(remoteSession_, session, QStringLiteral("Start"), {}).type() != QDBusMessage::ReplyMessage) {
      remoteSession_.clear();
      return false;
    }
  }
  return remote(remoteSession_, session, method, args).type() == QDBusMessage::ReplyMessage;
}

QString CompositorTestDesktop::fakePointerProgram() const {
  return fakePointerProgram_;
}

bool CompositorTestDesktop::fakePointer(const QByteArray& command) {
  if (!fakePointer_) {
    fakePointer_ = makeChildProcess();
    fakePointer_->setProcessEnvironment(waylandClientEnvironment());
    fakePointer_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    fakePointer_->start(fakePointerProgram_, {});
    if (!fakePointer_->waitForStarted(kCompositorStartMs)) {
      fakePointer_.reset();
      return false;
    }
  }
  fakePointer_->write(command + '\n');
  QDeadlineTimer deadline(kCompositorStartMs);
  while (!fakePointer_->canReadLine()) {
    if (deadline.hasExpired() || fakePointer_->state() != QProcess::Running) return false;
    fakePointer_->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
  }
  return fakePointer_->readLine().trimmed() == "ok";
}

bool CompositorTestDesktop::movePointerBy(QPoint offset) {
  if (options_.kind == Kind::kwin)
    return fakePointer("by " + QByteArray::number(offset.x()) + ' ' + QByteArray::number(offset.y()));
  return remoteDesktop(QStringLiteral("NotifyPointerMotionRelative"), {double(offset.x()), double(offset.y())});
}

xcb_connection_t* CompositorTestDesktop::connectToX(int* screenNumber) const {
  // xcb takes the cookie from the environment only.
  const QProcessEnvironment x11 = x11ClientEnvironment();
  const bool hadCookie = qEnvironmentVariableIsSet("XAUTHORITY");
  const QByteArray cookie = qgetenv("XAUTHORITY");
  if (x11.contains(QStringLiteral("XAUTHORITY"))) qputenv("XAUTHORITY", x11.value(QStringLiteral("XAUTHORITY")).toLocal8Bit());
  xcb_connection_t* c = xcb_connect(xDisplay_.toLocal8Bit().constData(), screenNumber);
  if (hadCookie)
    qputenv("XAUTHORITY", cookie);
  else
    qunsetenv("XAUTHORITY");
  return c;
}

std::string CompositorTestDesktop::describeXPointer() const {
  xcb_connection_t* c = connectToX(nullptr);
  const auto done = qScopeGuard([c] { xcb_disconnect(c); });
  if (xcb_connection_has_error(c)) return "no X connection";
  xcb_window_t window = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  std::string text;
  for (int depth = 0; window != XCB_WINDOW_NONE && depth < 8; ++depth) {
    xcb_query_pointer_reply_t* at = xcb_query_pointer_reply(c, xcb_query_pointer(c, window), nullptr);
    if (!at) return text + " (no answer)";
    if (depth == 0) text += QStringLiteral("X pointer at %1,%2").arg(at->root_x).arg(at->root_y).toStdString();
    text += QStringLiteral(" > 0x%1").arg(window, 0, 16).toStdString();
    xcb_get_property_reply_t* name =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 64), nullptr);
    if (name && xcb_get_property_value_length(name) > 0)
      text += " \"" + std::string(static_cast<const char*>(xcb_get_property_value(name)),
                                  size_t(xcb_get_property_value_length(name))) + '"';
    std::free(name);
    window = at->child;
    std::free(at);
  }
  return text;
}

bool CompositorTestDesktop::setXftDpi(int dpi) {
  int screenNumber = 0;
  xcb_connection_t* c = connectToX(&screenNumber);
  const auto done = qScopeGuard([c] { xcb_disconnect(c); });
  if (xcb_connection_has_error(c)) return false;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  if (!screens.rem) return false;
  const char name[] = "RESOURCE_MANAGER";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
  if (!atom) return false;
  const QByteArray resources = "Xft.dpi:\t" + QByteArray::number(dpi) + "\n";
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, screens.data->root, atom->atom, XCB_ATOM_STRING, 8,
                      uint32_t(resources.size()), resources.constData());
  std::free(atom);
  // Applied before this returns.
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  return !xcb_connection_has_error(c);
}

bool CompositorTestDesktop::movePointer(QPoint to) {
  return options_.kind == Kind::kwin &&
         fakePointer("to " + QByteArray::number(to.x()) + ' ' + QByteArray::number(to.y()));
}

bool CompositorTestDesktop::pointerButton(int evdevButton, bool down) {
  if (options_.kind == Kind::kwin)
    return fakePointer("button " + QByteArray::number(evdevButton) + (down ? " 1" : " 0"));
  return remoteDesktop(QStringLiteral("NotifyPointerButton"), {evdevButton, down});
}

}  // namespace corvane::test
