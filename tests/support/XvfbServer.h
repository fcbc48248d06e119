#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace corvane::test {

// A private X server for tests: Xvfb on a display it picks itself (so tests may run side by
// side), optionally with a window manager. Every process it starts ends with it, and also
// when the test process dies.
class XvfbServer {
 public:
  struct Options {
    QString windowManager;  // "openbox", "jwm", or empty for none
    QSize screen{1280, 800};
  };

  // Null, with the reason in `error`, when the server or the manager does not start.
  static std::unique_ptr<XvfbServer> start(const Options& options, QString* error = nullptr);
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  QString display() const { return QStringLiteral(":%1").arg(number_); }
  const Options& options() const { return options_; }
  // An environment for clients of this server: DISPLAY set, no Wayland, Qt on xcb, and a
  // scratch home, so the window manager and the clients write nothing into the user's.
  QProcessEnvironment environment() const;
  qint64 serverPid() const { return server_ ? server_->processId() : 0; }
  qint64 windowManagerPid() const { return manager_ ? manager_->processId() : 0; }

  // Ends the server (and the manager); clients lose their connections. The display stays
  // reserved for restartServer: tests running beside this one start servers of their own.
  void stopServer();
  // Starts a new server on the same display, with the manager.
  bool restartServer(QString* error = nullptr);

 private:
  explicit XvfbServer(Options options) : options_(std::move(options)) {}
  bool launchServer(const QStringList& displayArgs, QString* error);
  bool launchWindowManager(QString* error);
  void holdDisplay();
  void releaseDisplay();

  Options options_;
  QTemporaryDir home_;
  int number_ = -1;
  int displayHold_ = -1;  // a socket on the display's address while the server is stopped
  std::unique_ptr<QProcess> server_;
  std::unique_ptr<QProcess> manager_;
};

// Ends a process started by a test: politely, then for sure.
void endProcess(QProcess& process);
// A QProcess whose child is killed when the test process dies.
std::unique_ptr<QProcess> makeChildProcess();

}  // namespace corvane::test
