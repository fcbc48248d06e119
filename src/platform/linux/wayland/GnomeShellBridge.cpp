#include "platform/linux/wayland/GnomeShellBridge.h"

#include "platform/linux/wayland/GnomeExtensionVariant.h"

#include <QDBusArgument>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDBusServiceWatcher>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

const QString kShell = QStringLiteral("org.gnome.Shell");
const QString kShellReady = QStringLiteral("org.gnome.Shell.Screenshot");
const QString kShellPath = QStringLiteral("/org/gnome/Shell");
const QString kExtensions = QStringLiteral("org.gnome.Shell.Extensions");
const QString kPath = QStringLiteral("/com/corvane/GnomeWindows");
const QString kInterface = QStringLiteral("com.corvane.GnomeWindows");

// GNOME Shell's extension states.
constexpr int kEnabled = 1;
constexpr int kFailed = 3;
constexpr int kOutOfDate = 4;

}  // namespace

GnomeShellBridge::GnomeShellBridge(GnomeSession& session, const GnomeSession::Options& options)
    : session_(session), options_(options) {}

int GnomeShellBridge::timeoutMs() const {
  return int(std::lround(std::clamp(options_.callTimeout, 0.05, 60.0) * 1000));
}

std::optional<QDBusMessage> GnomeShellBridge::call(const QString& path, const QString& interface,
                                                   const QString& method, const QVariantList& arguments) {
  QDBusMessage message = QDBusMessage::createMethodCall(kShell, path, interface, method);
  message.setArguments(arguments);
  QDBusConnection bus = options_.bus;
  const QDBusMessage reply = bus.call(message, QDBus::Block, timeoutMs());
  if (reply.type() != QDBusMessage::ReplyMessage) return std::nullopt;
  return reply;
}

void GnomeShellBridge::load() {
  QDBusConnection bus = options_.bus;
  if (!watcher_) {
    watcher_ = new QDBusServiceWatcher(kShell, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
              forget();
              if (!newOwner.isEmpty()) load();
            });
    // The shell takes its name before its scripts have exported their objects: a shell that has
    // just started may not answer yet. It exports its Extensions interface right before it takes
    // its screenshot service's name, so that name's arrival is when it can answer.
    ready_ = new QDBusServiceWatcher(kShellReady, bus, QDBusServiceWatcher::WatchForRegistration, this);
    connect(ready_, &QDBusServiceWatcher::serviceRegistered, this, [this] {
      if (session_.extension() == GnomeSession::Extension::noShell) load();
    });
    // Turning the extension on or off in the Extensions app takes effect at once.
    bus.connect(kShell, kShellPath, kExtensions, QStringLiteral("ExtensionStateChanged"), this,
                SLOT(extensionStateChanged(QString,QVariantMap)));
    // Signals from the shell's own connection only: QtDBus matches them by the name's owner.
    // The extension reports its windows as soon as it is turned on.
    bus.connect(kShell, kPath, kInterface, QStringLiteral("WindowsChanged"), this, SLOT(windowsChanged(QString)));
    bus.connect(kShell, kPath, kInterface, QStringLiteral("PointerMoved"), this, SLOT(pointerMoved(int,int)));
  }
  // Read before the extension's state, so that whoever learns it does not fit knows which would.
  if (const std::optional<QDBusMessage> version =
          call(kShellPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
               {kShell, QStringLiteral("ShellVersion")});
      version && !version->arguments().isEmpty())
    session_.setShellMajor(GnomeExtensionVariant::shellMajor(
        qdbus_cast<QDBusVariant>(version->arguments().first()).variant().toString()));
  const std::optional<QDBusMessage> info =
      call(kShellPath, kExtensions, QStringLiteral("GetExtensionInfo"), {options_.extensionUuid});
  if (!info || info->arguments().isEmpty()) {
    session_.setExtension(GnomeSession::Extension::noShell);
    return;
  }
  readExtensionState(qdbus_cast<QVariantMap>(info->arguments().first()));
}

void GnomeShellBridge::readExtensionState(const QVariantMap& info) {
  // The state first: whoever sees the windows go learns why at the same time.
  if (info.isEmpty() || !info.contains(QStringLiteral("state"))) {
    session_.setExtension(GnomeSession::Extension::missing);
    forget();
    return;
  }
  const int state = int(info.value(QStringLiteral("state")).toDouble());
  if (state != kEnabled) {
    session_.setExtension(state == kFailed      ? GnomeSession::Extension::failed
                          : state == kOutOfDate ? GnomeSession::Extension::outOfDate
                                                : GnomeSession::Extension::disabled);
    forget();
    return;
  }
  session_.setExtension(GnomeSession::Extension::enabled);
  if (following_) return;
  following_ = true;
  if (const std::optional<QDBusMessage> windows = call(kPath, kInterface, QStringLiteral("Windows"), {});
      windows && !windows->arguments().isEmpty())
    windowsChanged(windows->arguments().first().toString());
  if (const std::optional<QDBusMessage> pointer = call(kPath, kInterface, QStringLiteral("Pointer"), {});
      pointer && pointer->arguments().size() == 2)
    pointerMoved(pointer->arguments()[0].toInt(), pointer->arguments()[1].toInt());
}

void GnomeShellBridge::extensionStateChanged(const QString& uuid, const QVariantMap& state) {
  if (uuid == options_.extensionUuid) readExtensionState(state);
}

void GnomeShellBridge::forget() {
  following_ = false;
  report_.clear();
  session_.publishFromBridge(WindowSnapshot{});
}

void GnomeShellBridge::unload() {
  forget();
  if (watcher_) watcher_->disconnect(this);
  if (ready_) ready_->disconnect(this);
}

void GnomeShellBridge::windowsChanged(const QString& json) {
  if (!following_) {
    // An extension the shell does not have cannot report: these come from another one.
    if (session_.extension() == GnomeSession::Extension::missing) return;
    // Only a running extension reports: it was turned on (at the shell's start, its state
    // may have been read before it was).
    session_.setExtension(GnomeSession::Extension::enabled);
    following_ = true;
  }
  session_.publishFromBridge(report_.read(json));
}

void GnomeShellBridge::pointerMoved(int x, int y) {
  if (following_) session_.publishPointerFromBridge(QPointF(x, y));
}

void GnomeShellBridge::send(const CompositorRequest& request) {
  const QString key = report_.keyOf(request.window);
  if (!following_ || key.isEmpty()) return;
  QDBusMessage message;
  switch (request.kind) {
    case CompositorRequest::Kind::moveResize:
      message = QDBusMessage::createMethodCall(kShell, kPath, kInterface, QStringLiteral("MoveResize"));
      message << key << request.frame.x() << request.frame.y() << request.frame.width() << request.frame.height();
      break;
    case CompositorRequest::Kind::activate:
      message = QDBusMessage::createMethodCall(kShell, kPath, kInterface, QStringLiteral("Activate"));
      message << key;
      break;
  }
  // The effect shows in the next report; the reply only bounds how long the call may take.
  options_.bus.asyncCall(message, timeoutMs());
}

}  // namespace corvane
