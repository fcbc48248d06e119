#pragma once

#include "platform/linux/wayland/CompositorReport.h"
#include "platform/linux/wayland/GnomeSession.h"

#include <QDBusMessage>
#include <QObject>
#include <QVariantMap>

class QDBusServiceWatcher;

namespace corvane {

// Follows Corvane's GNOME Shell extension on the session bus and sends it requests. Lives on
// the session's thread.
class GnomeShellBridge : public QObject {
  Q_OBJECT
 public:
  GnomeShellBridge(GnomeSession& session, const GnomeSession::Options& options);

  void load();
  void unload();
  void send(const CompositorRequest& request);

 private slots:
  void windowsChanged(const QString& json);
  void pointerMoved(int x, int y);
  void extensionStateChanged(const QString& uuid, const QVariantMap& state);

 private:
  std::optional<QDBusMessage> call(const QString& path, const QString& interface, const QString& method,
                                   const QVariantList& arguments);
  void readExtensionState(const QVariantMap& info);
  void forget();
  int timeoutMs() const;

  GnomeSession& session_;
  const GnomeSession::Options options_;
  QDBusServiceWatcher* watcher_ = nullptr;
  QDBusServiceWatcher* ready_ = nullptr;  // the shell's scripts have exported their objects
  bool following_ = false;
  CompositorReport report_;
};

}  // namespace corvane
