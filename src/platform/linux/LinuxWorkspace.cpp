#include "platform/linux/LinuxWorkspace.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QProcess>
#include <QTimer>
#include <QWindow>

#include <unistd.h>

namespace corvane {

namespace {
bool haveGui() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}
constexpr auto kOwnBundleIdentifier = "com.corvane.Corvane";
}  // namespace

LinuxWorkspace::LinuxWorkspace(QString procDir) : procDir_(std::move(procDir)) {
  if (haveGui()) {
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
      if (state == Qt::ApplicationActive) emit applicationActivated(ownApplication());
    });
  }
}

LinuxWorkspace::~LinuxWorkspace() = default;

int32_t LinuxWorkspace::currentProcessId() const {
  return int32_t(::getpid());
}

const DesktopEntries& LinuxWorkspace::entries() const {
  // Installing or removing applications changes the entries; a minute-old index is fresh enough.
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (!entries_ || now - entriesLoadedAt_ > 60'000) {
    entries_ = DesktopEntries::loadDefault();
    entriesLoadedAt_ = now;
  }
  return *entries_;
}

RunningApplication LinuxWorkspace::ownApplication() const {
  RunningApplication app;
  app.pid = currentProcessId();
  app.bundleIdentifier = QString::fromLatin1(kOwnBundleIdentifier);
  app.localizedName = QCoreApplication::applicationName();
  app.executablePath = QCoreApplication::applicationFilePath();
  app.activationPolicy = AppActivationPolicy::accessory;
  return app;
}

std::optional<RunningApplication> LinuxWorkspace::describe(int32_t pid) const {
  if (pid == currentProcessId()) return ownApplication();
  const QString dir = procDir_ + QLatin1Char('/') + QString::number(pid);
  const QFileInfo info(dir);
  if (!info.isDir() || info.ownerId() != ::getuid()) return std::nullopt;
  QFile cmdline(dir + QStringLiteral("/cmdline"));
  QByteArray argv0;
  if (cmdline.open(QIODevice::ReadOnly)) argv0 = cmdline.read(4096).split('\0').value(0);
  const QString exe = QFile::symLinkTarget(dir + QStringLiteral("/exe"));
  if (argv0.isEmpty() && exe.isEmpty()) return std::nullopt;  // kernel threads and zombies
  QFile commFile(dir + QStringLiteral("/comm"));
  QString comm;
  if (commFile.open(QIODevice::ReadOnly)) comm = QString::fromUtf8(commFile.readAll()).trimmed();

  RunningApplication app;
  app.pid = pid;
  app.executablePath = exe;
  std::optional<DesktopEntry> entry;
  if (!exe.isEmpty()) entry = entries().byProgram(QFileInfo(exe).fileName());
  if (!entry && !argv0.isEmpty())
    entry = entries().byProgram(QFileInfo(QString::fromLocal8Bit(argv0)).fileName());
  if (entry) {
    app.bundleIdentifier = entry->id;
    app.localizedName = entry->name.isEmpty() ? comm : entry->name;
    app.bundlePath = entry->path;
    app.iconName = entry->icon;
    app.activationPolicy = entry->noDisplay ? AppActivationPolicy::accessory : AppActivationPolicy::regular;
  } else {
    app.localizedName = comm;
    app.activationPolicy = AppActivationPolicy::accessory;
  }
  return app;
}

std::optional<RunningApplication> LinuxWorkspace::frontmostApplication() const {
  if (haveGui() && QGuiApplication::applicationState() == Qt::ApplicationActive) return ownApplication();
  return std::nullopt;
}

QList<RunningApplication> LinuxWorkspace::runningApplications() const {
  QList<RunningApplication> result;
  const QStringList names = QDir(procDir_).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& name : names) {
    bool ok = false;
    const int32_t pid = name.toInt(&ok);
    if (!ok || pid <= 0) continue;
    if (auto app = describe(pid)) result.append(*app);
  }
  return result;
}

std::optional<RunningApplication> LinuxWorkspace::runningApplication(int32_t pid) const {
  return describe(pid);
}

bool LinuxWorkspace::activate(int32_t pid, bool) {
  if (pid != currentProcessId() || !haveGui()) return false;
  bool any = false;
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    if (!window->isVisible()) continue;
    window->raise();
    window->requestActivate();
    any = true;
  }
  return any;
}

bool LinuxWorkspace::unhide(int32_t pid) {
  return pid == currentProcessId();
}

std::optional<QString> LinuxWorkspace::applicationPath(const QString& bundleIdentifier) const {
  if (auto entry = entries().byId(bundleIdentifier)) return entry->path;
  return std::nullopt;
}

bool LinuxWorkspace::openApplication(const QString& path) {
  QStringList argv;
  if (path.endsWith(QLatin1String(".desktop"))) {
    auto entry = DesktopEntries::parse(path, QFileInfo(path).completeBaseName());
    if (!entry) return false;
    argv = DesktopEntries::commandLine(entry->exec);
  } else {
    argv = {path};
  }
  if (argv.isEmpty()) return false;
  const QString program = argv.takeFirst();
  return QProcess::startDetached(program, argv);
}

bool LinuxWorkspace::openUrl(const QUrl& url) {
  if (!url.isValid() || !haveGui()) return false;
  return QDesktopServices::openUrl(url);
}

bool LinuxWorkspace::reveal(const QList<QUrl>& files) {
  if (files.isEmpty() || !files.first().isLocalFile()) return false;
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QString service = QStringLiteral("org.freedesktop.FileManager1");
  if (bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(service).value()) {
    QStringList uris;
    for (const QUrl& file : files) uris.append(file.toString(QUrl::FullyEncoded));
    QDBusMessage call = QDBusMessage::createMethodCall(
        service, QStringLiteral("/org/freedesktop/FileManager1"), service, QStringLiteral("ShowItems"));
    call << uris << QString();
    if (bus.send(call)) return true;
  }
  // No file manager that can select files: open the folder that holds the first one.
  return openUrl(QUrl::fromLocalFile(QFileInfo(files.first().toLocalFile()).absolutePath()));
}

QIcon LinuxWorkspace::icon(const RunningApplication& app) const {
  if (!haveGui() || app.iconName.isEmpty()) return {};
  if (QFileInfo(app.iconName).isAbsolute()) return QIcon(app.iconName);
  return QIcon::fromTheme(app.iconName);
}

void LinuxWorkspace::connectNotify(const QMetaMethod& signal) {
  if (poll_ || (signal != QMetaMethod::fromSignal(&Workspace::applicationLaunched) &&
                signal != QMetaMethod::fromSignal(&Workspace::applicationTerminated)))
    return;
  for (const RunningApplication& app : runningApplications()) known_.insert(app.pid, app);
  poll_ = new QTimer(this);
  connect(poll_, &QTimer::timeout, this, &LinuxWorkspace::rescan);
  poll_->start(2000);
}

void LinuxWorkspace::rescan() {
  QHash<int32_t, RunningApplication> now;
  for (const RunningApplication& app : runningApplications()) now.insert(app.pid, app);
  for (auto it = known_.cbegin(); it != known_.cend(); ++it) {
    if (now.contains(it.key())) continue;
    RunningApplication gone = it.value();
    gone.isTerminated = true;
    emit applicationTerminated(gone);
  }
  for (auto it = now.cbegin(); it != now.cend(); ++it)
    if (!known_.contains(it.key())) emit applicationLaunched(it.value());
  known_ = std::move(now);
}

}  // namespace corvane
