#pragma once

#include "platform/linux/wayland/CompositorSession.h"

#include <QDBusConnection>
#include <QString>
#include <QThread>

#include <atomic>

namespace corvane {

class GnomeShellBridge;

// GNOME Shell's windows on Wayland, through Corvane's GNOME Shell extension, which exports
// com.corvane.GnomeWindows under the shell's name: the session follows its change signals
// (only those the shell's own connection sends) and calls its methods, each with a
// time-out. The receiving object lives on a thread of its own, so that a caller on the
// main thread may wait for an effect. When the extension is missing or turned off, the
// limitation says how to turn it on; the session follows its state as it changes.
class GnomeSession : public CompositorSession {
  Q_OBJECT
 public:
  static constexpr auto kExtensionUuid = "corvane-windows@corvane.com";

  struct Options {
    QDBusConnection bus = QDBusConnection::sessionBus();
    double callTimeout = 5.0;  // seconds each call to the shell may take
    QString extensionUuid = QString::fromLatin1(kExtensionUuid);
  };

  // Where the extension stands, as the shell last said. outOfDate: the installed copy does not
  // list the running shell's version (made for another generation of the shell).
  enum class Extension { unknown, noShell, missing, disabled, failed, outOfDate, enabled };

  explicit GnomeSession(Options options, QObject* parent = nullptr);
  ~GnomeSession() override;

  static bool isShellRunning(const QDBusConnection& bus);

  // Asks the shell about the extension and reads its windows; returns at once.
  void start();

  Extension extension() const { return extension_.load(); }
  // The running shell's major version (its ShellVersion); 0 until the shell has said.
  int shellMajor() const { return shellMajor_.load(); }
  QString desktopName() const override { return QStringLiteral("GNOME"); }
  QString limitation() const override;

 signals:
  // extension() changed; sent from the session's thread.
  void extensionChanged();

 protected:
  void deliver(const CompositorRequest& request) override;

 private:
  friend class GnomeShellBridge;
  void publishFromBridge(WindowSnapshot snapshot) { publish(std::move(snapshot)); }
  void publishPointerFromBridge(QPointF position) { publishPointer(position); }
  void setShellMajor(int major) { shellMajor_.store(major); }
  void setExtension(Extension state) {
    if (extension_.exchange(state) != state) emit extensionChanged();
  }

  Options options_;
  QThread thread_;
  GnomeShellBridge* bridge_ = nullptr;  // lives on thread_
  std::atomic<Extension> extension_{Extension::unknown};
  std::atomic<int> shellMajor_{0};
};

}  // namespace corvane
