#pragma once

#include "platform/linux/wayland/CompositorSession.h"

#include <QDBusConnection>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

namespace corvane {

class KWinScriptBridge;

// KDE Plasma's windows on Wayland, through a small KWin script that this session loads
// over D-Bus: the script reports to an object of ours on the session bus (only calls
// from KWin's own connection are taken), and carries out our requests. The object lives
// on a thread of its own, so that a caller on the main thread may wait for an effect.
// The script is unloaded when the session ends.
class KWinSession : public CompositorSession {
  Q_OBJECT
 public:
  struct Options {
    QDBusConnection bus = QDBusConnection::sessionBus();
    QString scriptName = QStringLiteral("corvane-windows");
    // Seconds each call to KWin may take.
    double callTimeout = 5.0;
    // Replaces the script's text (tests load a broken one).
    QByteArray scriptText;
  };

  explicit KWinSession(Options options, QObject* parent = nullptr);
  ~KWinSession() override;

  // Whether KWin is on the bus.
  static bool isKWinRunning(const QDBusConnection& bus);

  // Loads the script; the session is connected from the script's first report on.
  // Returns at once.
  void start();
  // Unloads the script; later calls answer as when disconnected.
  void stop();

  // Where the script reports to, on the bus's connection.
  QString objectPath() const { return objectPath_; }

  QString desktopName() const override { return QStringLiteral("KDE Plasma"); }
  QString limitation() const override;

 protected:
  void deliver(const CompositorRequest& request) override;

 private:
  friend class KWinScriptBridge;
  void publishFromBridge(WindowSnapshot snapshot) { publish(std::move(snapshot)); }
  void publishPointerFromBridge(QPointF position) { publishPointer(position); }

  Options options_;
  QString objectPath_;
  QThread thread_;
  KWinScriptBridge* bridge_ = nullptr;  // lives on thread_
  std::atomic<bool> failed_{false};     // KWin refused the script
  std::atomic<int> kwinMajor_{0};      // the running KWin's major version, once read
};

}  // namespace corvane
