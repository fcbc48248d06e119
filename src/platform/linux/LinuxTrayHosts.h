#pragma once

#include "platform/TrayHosts.h"

#include <QAbstractNativeEventFilter>
#include <QDBusConnection>

#include <cstdint>

class QDBusServiceWatcher;
struct xcb_connection_t;

namespace corvane {

// Tray hosts as the desktop announces them: a StatusNotifier watcher that appears on the session
// bus (its name's owner changes) and the hosts it registers, and on X11 a system-tray manager that
// takes its selection (the MANAGER message on the root window). Nothing is polled.
class LinuxTrayHosts : public TrayHosts, public QAbstractNativeEventFilter {
  Q_OBJECT
 public:
  static constexpr char kWatcherService[] = "org.kde.StatusNotifierWatcher";
  static constexpr char kWatcherPath[] = "/StatusNotifierWatcher";

  // `x11`: follow the X server's tray managers too, when the application runs on one.
  explicit LinuxTrayHosts(QDBusConnection bus = QDBusConnection::sessionBus(), bool x11 = true,
                          QObject* parent = nullptr);
  ~LinuxTrayHosts() override;

  bool isWatching() const override;
  bool isHostRunning() override;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private Q_SLOTS:
  void announce();

 private:
  bool statusNotifierHostRegistered() const;
  bool xembedTrayManagerRuns() const;

  QDBusConnection bus_;
  QDBusServiceWatcher* watcher_ = nullptr;
  xcb_connection_t* x_ = nullptr;
  uint32_t managerAtom_ = 0;
  uint32_t traySelection_ = 0;
  bool announcing_ = false;
};

}  // namespace corvane
