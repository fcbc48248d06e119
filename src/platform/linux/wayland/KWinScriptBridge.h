#pragma once

#include "platform/linux/wayland/CompositorReport.h"
#include "platform/linux/wayland/KWinSession.h"

#include <QDBusContext>
#include <QDBusMessage>
#include <QHash>
#include <QObject>
#include <QTemporaryDir>

#include <chrono>
#include <deque>
#include <memory>

class QDBusServiceWatcher;
class QTimer;

namespace corvane {

// The D-Bus object the KWin script reports to, and the loading and unloading of the script.
// Lives on the session's thread; its script-facing methods take calls from KWin only.
class KWinScriptBridge : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "com.corvane.KWinWindows")
 public:
  static constexpr auto kInterface = "com.corvane.KWinWindows";

  KWinScriptBridge(KWinSession& session, const KWinSession::Options& options, QString objectPath);
  ~KWinScriptBridge() override;

  // On the bridge's thread.
  void load();
  void unload();
  void enqueue(const CompositorRequest& request);

 public slots:
  // Called by the script: the windows front to back and the active one, as JSON.
  Q_SCRIPTABLE void Windows(const QString& json);
  // The pointer's position; KWin passes whole numbers as integers.
  Q_SCRIPTABLE void Pointer(int x, int y);
  Q_SCRIPTABLE void Pointer(double x, double y);
  // The requests waiting for the script, as a JSON list; held open until there are some.
  Q_SCRIPTABLE QString Next();

 private:
  using Clock = std::chrono::steady_clock;
  struct Queued {
    CompositorRequest request;
    Clock::time_point at;
  };

  bool fromKWin();
  void answerNext();
  QString takeRequests();
  std::optional<QDBusMessage> callKWin(QDBusMessage call);
  void forgetKWin();

  KWinSession& session_;
  const KWinSession::Options options_;
  const QString objectPath_;
  QString kwinOwner_;
  std::unique_ptr<QTemporaryDir> scriptDir_;
  bool loaded_ = false;
  bool reported_ = false;
  std::optional<QDBusMessage> openNext_;
  std::deque<Queued> requests_;
  CompositorReport report_;
  QDBusServiceWatcher* watcher_ = nullptr;
  QTimer* keepAlive_ = nullptr;
  QTimer* firstReport_ = nullptr;
};

}  // namespace corvane
