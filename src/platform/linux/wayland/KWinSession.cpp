#include "platform/linux/wayland/KWinSession.h"

#include "platform/linux/wayland/KWinScriptBridge.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>

#include <atomic>

namespace corvane {

namespace {
std::atomic<int> gObjects{0};
}

KWinSession::KWinSession(Options options, QObject* parent)
    : CompositorSession(parent), options_(std::move(options)) {
  thread_.setObjectName(QStringLiteral("KWin windows"));
  objectPath_ = QStringLiteral("/com/corvane/KWinWindows/%1").arg(gObjects.fetch_add(1));
  bridge_ = new KWinScriptBridge(*this, options_, objectPath_);
  bridge_->moveToThread(&thread_);
  thread_.start();
  options_.bus.registerObject(objectPath_, bridge_, QDBusConnection::ExportScriptableSlots);
  // The platform lives as long as the process: quitting is when the script goes.
  if (QCoreApplication* app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, &KWinSession::stop);
}

KWinSession::~KWinSession() {
  stop();
  QMetaObject::invokeMethod(bridge_, [b = bridge_] { delete b; }, Qt::BlockingQueuedConnection);
  thread_.quit();
  thread_.wait();
}

bool KWinSession::isKWinRunning(const QDBusConnection& bus) {
  const QDBusConnectionInterface* names = bus.interface();
  return names && names->isServiceRegistered(QStringLiteral("org.kde.KWin")).value();
}

void KWinSession::start() {
  QMetaObject::invokeMethod(bridge_, &KWinScriptBridge::load, Qt::QueuedConnection);
}

void KWinSession::stop() {
  if (!thread_.isRunning()) return;
  // Waits for the unloading, so that no script of ours outlives the program.
  QMetaObject::invokeMethod(bridge_, &KWinScriptBridge::unload, Qt::BlockingQueuedConnection);
}

QString KWinSession::limitation() const {
  if (isConnected()) return {};
  if (failed_) {
    // The script is written for KWin 5.27 and 6: a later KWin may have changed its interface again.
    const int major = kwinMajor_;
    const QString kwin = major ? QStringLiteral("KWin %1").arg(major) : QStringLiteral("KWin");
    return QStringLiteral(
               "%1 did not run Corvane's window script, so no window can be snapped or raised, and per-app "
               "settings are not applied.")
        .arg(kwin);
  }
  return QStringLiteral(
      "KWin is not answering, so no window can be snapped or raised, and per-app settings are not applied.");
}

void KWinSession::deliver(const CompositorRequest& request) {
  QMetaObject::invokeMethod(bridge_, [b = bridge_, request] { b->enqueue(request); }, Qt::QueuedConnection);
}

}  // namespace corvane
