#include "platform/linux/LinuxWorkspace.h"

#include "platform/linux/ActiveWindowSource.h"
#include "platform/linux/ThreadWorkQueue.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <unistd.h>

namespace corvane {

namespace {
bool haveGui() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}
constexpr auto kOwnBundleIdentifier = "com.corvane.Corvane";
}  // namespace

LinuxWorkspace::LinuxWorkspace(QString procDir, ActiveWindowSource* windows, QStringList applicationDirs)
    : procDir_(std::move(procDir)), windows_(windows), applicationDirs_(std::move(applicationDirs)) {
  own_.pid = currentProcessId();
  own_.bundleIdentifier = QString::fromLatin1(kOwnBundleIdentifier);
  own_.localizedName = QCoreApplication::applicationName();
  own_.executablePath = QCoreApplication::applicationFilePath();
  own_.activationPolicy = AppActivationPolicy::accessory;
  if (haveGui()) {
    ownActive_.store(QGuiApplication::applicationState() == Qt::ApplicationActive, std::memory_order_release);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
      ownActive_.store(state == Qt::ApplicationActive, std::memory_order_release);
      if (state != Qt::ApplicationActive) return;
      // The window manager reports our own windows itself when it can see them.
      const auto front = frontmostApplication();
      if (!front || front->pid != own_.pid || !windows_ || !windows_->isAvailable())
        emit applicationActivated(own_);
    });
  }
  if (windows_) {
    connect(windows_, &ActiveWindowSource::activeWindowChanged, this, &LinuxWorkspace::followActiveWindow);
    followActiveWindow();
    batch_ = new QTimer(this);
    batch_->setSingleShot(true);
    batch_->setInterval(kBatchMs);
    connect(batch_, &QTimer::timeout, this, &LinuxWorkspace::scanWindowOwners);
    connect(windows_, &ActiveWindowSource::windowPidsChanged, batch_, [this] {
      if (!batch_->isActive()) batch_->start();
    });
    batch_->start();
  }
}

LinuxWorkspace::~LinuxWorkspace() {
  // A scan still reading /proc finishes first; what it would have handed over is dropped with us.
  if (scanQueue_) scanQueue_->shutdown();
}

int32_t LinuxWorkspace::currentProcessId() const {
  return int32_t(::getpid());
}

std::shared_ptr<const DesktopEntries> LinuxWorkspace::entriesIndex() const {
  // Installing or removing applications changes the entries; a minute-old index is fresh enough.
  std::lock_guard lock(entriesMutex_);
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (!entries_ || now - entriesLoadedAt_ > 60'000) {
    entries_ = std::make_shared<const DesktopEntries>(
        applicationDirs_.isEmpty() ? DesktopEntries::loadDefault() : DesktopEntries::load(applicationDirs_));
    entriesLoadedAt_ = now;
  }
  return entries_;
}

std::optional<RunningApplication> LinuxWorkspace::describe(int32_t pid) const {
  if (pid == currentProcessId()) return own_;
  // Runs on the scan thread too: one index held for the whole description.
  const std::shared_ptr<const DesktopEntries> index = entriesIndex();
  const auto entries = [&index]() -> const DesktopEntries& { return *index; };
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
  // Programs started through an interpreter or a wrapper are known by their windows' class.
  const std::optional<WindowOwner> windowOwner = windows_ ? windows_->windowOwner(pid) : std::nullopt;
  if (!entry && windowOwner) entry = entries().byWindowClass(windowOwner->windowClass, windowOwner->instance);
  if (entry) {
    app.bundleIdentifier = entry->id;
    app.localizedName = entry->name.isEmpty() ? comm : entry->name;
    app.bundlePath = entry->path;
    app.iconName = entry->icon;
    app.activationPolicy = entry->noDisplay ? AppActivationPolicy::accessory : AppActivationPolicy::regular;
  } else if (windowOwner && !windowOwner->windowClass.isEmpty()) {
    // It shows windows of its own, as ordinary applications do.
    app.localizedName = windowOwner->windowClass;
    app.activationPolicy = AppActivationPolicy::regular;
  } else {
    app.localizedName = comm;
    app.activationPolicy = AppActivationPolicy::accessory;
  }
  return app;
}

std::optional<RunningApplication> LinuxWorkspace::describeRemembered(int32_t pid) const {
  // A minute is as long as the desktop entries are kept. Whether the process still runs is
  // asked at most once a second, so that the event path makes no system call.
  constexpr auto kKeep = std::chrono::seconds(60);
  constexpr auto kCheck = std::chrono::seconds(1);
  const Clock::time_point now = Clock::now();
  {
    std::lock_guard lock(mutex_);
    const auto it = described_.find(pid);
    // A process read before it showed a window may now be named by its windows' class.
    const bool stale =
        it != described_.end() && !it->windowClassKnown && windows_ && windows_->windowOwner(pid);
    if (it != described_.end() && now - it->at < kKeep && !stale) {
      if (now - it->checked < kCheck) return it->app;
      if (::kill(pid, 0) == 0 || errno == EPERM) {
        it->checked = now;
        return it->app;
      }
    }
  }
  const bool windowClassKnown = windows_ && windows_->windowOwner(pid);
  std::optional<RunningApplication> app = describe(pid);
  std::lock_guard lock(mutex_);
  if (described_.size() > 1024) described_.clear();
  described_.insert(pid, Described{app, now, now, windowClassKnown});
  return app;
}

void LinuxWorkspace::followActiveWindow() {
  std::optional<RunningApplication> app;
  if (windows_) {
    if (const std::optional<WindowOwner> owner = windows_->activeWindowOwner(); owner && owner->pid > 0)
      app = describeRemembered(owner->pid);
  }
  bool changed = false;
  {
    std::lock_guard lock(mutex_);
    changed = app && (!frontmost_ || frontmost_->pid != app->pid ||
                      frontmost_->bundleIdentifier != app->bundleIdentifier);
    frontmost_ = app;
  }
  if (changed) emit applicationActivated(app);
}

std::optional<RunningApplication> LinuxWorkspace::frontmostApplication() const {
  if (windows_ && windows_->isAvailable()) {
    std::lock_guard lock(mutex_);
    if (frontmost_) return frontmost_;
  }
  // Our own windows may be the active ones without the window manager telling (Wayland).
  if (ownActive_.load(std::memory_order_acquire)) return own_;
  return std::nullopt;
}

QList<RunningApplication> LinuxWorkspace::runningApplications() const {
  if (tracking_) {
    QList<RunningApplication> apps = windowApps_.values();
    std::sort(apps.begin(), apps.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
    if (!windowApps_.contains(own_.pid)) apps.prepend(own_);
    return apps;
  }
  // No window system to follow (or not yet): read when asked.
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
  if (pid <= 0) return std::nullopt;
  return describeRemembered(pid);
}

bool LinuxWorkspace::activate(int32_t pid, bool allWindows) {
  if (pid != currentProcessId())
    return windows_ && windows_->isAvailable() && windows_->activateApplication(pid, allWindows);
  if (!haveGui()) return false;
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
  if (auto entry = entriesIndex()->byId(bundleIdentifier)) return entry->path;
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

QIcon LinuxWorkspace::applicationIcon(const QString& bundleIdentifier) const {
  // The id only keys the index of installed entries; the icon comes from the entry found.
  const std::optional<DesktopEntry> entry = entriesIndex()->byId(bundleIdentifier);
  if (!entry) return {};
  return icon(RunningApplication{0, entry->id, entry->name, {}, entry->path, entry->icon});
}

void LinuxWorkspace::scanWindowOwners() {
  if (scanning_) {
    scanAgain_ = true;  // the scan in flight is stale: one more after it
    return;
  }
  std::optional<std::vector<int32_t>> pids = windows_ ? windows_->windowPids() : std::nullopt;
  if (!pids) return;  // out of reach: the last known list stands until the window system answers
  std::vector<int32_t> fresh;
  for (const int32_t pid : *pids)
    if (!windowApps_.contains(pid) && !unnamed_.contains(pid)) fresh.push_back(pid);
  if (fresh.empty()) {
    takeScan(std::move(*pids), {});
    return;
  }
  if (!scanQueue_) scanQueue_ = std::make_unique<ThreadWorkQueue>(QStringLiteral("com.corvane.workspace-scan"));
  scanning_ = true;
  scanQueue_->async([this, pids = std::move(*pids), fresh = std::move(fresh)]() mutable {
    QList<RunningApplication> described;
    for (const int32_t pid : fresh)
      if (std::optional<RunningApplication> app = describe(pid)) described.append(std::move(*app));
    // Queued to the main thread; the destructor waits for this task, and a posted call dies with us.
    QMetaObject::invokeMethod(
        this,
        [this, pids = std::move(pids), described = std::move(described)]() mutable {
          scanning_ = false;
          takeScan(std::move(pids), std::move(described));
          if (std::exchange(scanAgain_, false)) scanWindowOwners();
        },
        Qt::QueuedConnection);
  });
}

void LinuxWorkspace::takeScan(std::vector<int32_t> pids, QList<RunningApplication> described) {
  bool changed = !tracking_;
  tracking_ = true;
  for (auto it = windowApps_.begin(); it != windowApps_.end();) {
    if (std::binary_search(pids.begin(), pids.end(), it.key())) {
      ++it;
      continue;
    }
    RunningApplication gone = it.value();
    gone.isTerminated = true;
    it = windowApps_.erase(it);
    changed = true;
    emit applicationTerminated(gone);
  }
  for (const RunningApplication& app : std::as_const(described)) {
    if (windowApps_.contains(app.pid)) continue;
    windowApps_.insert(app.pid, app);
    changed = true;
    emit applicationLaunched(app);
  }
  // Processes /proc does not show us (another user's) are not read again while their windows stay.
  QSet<int32_t> unnamed;
  for (const int32_t pid : pids)
    if (!windowApps_.contains(pid)) unnamed.insert(pid);
  unnamed_ = std::move(unnamed);
  if (changed) emit runningApplicationsChanged();
}

}  // namespace corvane
