#pragma once

#include <QList>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct xcb_connection_t;

namespace corvane::test {

// A private X server for tests that need a real display: Xvfb on a display number it picks
// itself, the openbox window manager and, when asked, a tray host (trayer), each with a scratch
// home. Every process it started is ended, one by one, when it goes. It also reads the server's
// window tree and sends real pointer input (XTEST), so a test can find and click windows of
// another process.
class XSession {
 public:
  struct Options {
    QSize screen{1366, 768};
    bool windowManager = true;
    bool trayHost = false;
  };

  // A window as the X server knows it.
  struct Window {
    uint32_t id = 0;
    QRect geometry;  // in screen coordinates
    QString instanceName;  // WM_CLASS
    QString className;
    QString title;
    bool overrideRedirect = false;
    bool insideTrayHost = false;  // embedded in the tray host's panel
  };

  // Starts the server and the helpers and waits until each is ready; null with the reason in
  // `error` when one cannot be started.
  static std::unique_ptr<XSession> start(const Options& options, QString* error);
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  QString display() const { return display_; }
  QSize screenSize() const { return options_.screen; }
  // `base` made to run a program on this display: DISPLAY and the X11 platform set, no Wayland
  // display and no session bus (tray icons then use the X11 tray protocol).
  QProcessEnvironment environment(QProcessEnvironment base) const;

  // Every viewable window, parents before their children.
  std::vector<Window> viewableWindows() const;
  // The viewable windows of a WM_CLASS class, the ones inside the tray host apart.
  std::vector<Window> windowsOfClass(const QString& className, bool insideTrayHost) const;

  // Starts the tray host now (as a panel that comes up after the programs of a session does) and
  // waits until it owns the tray.
  bool startTrayHost(QString* error);

  // Handles X events until `condition` holds or `timeoutMs` has passed; returns whether it holds.
  bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000);
  // A press and release of `button` at `at` (screen coordinates), as real pointer input.
  void click(QPoint at, int button = 1);

 private:
  XSession() = default;
  bool startProcess(QProcess& process, const QString& program, const QStringList& arguments,
                    QString* error);
  bool connectToServer(QString* error);
  void stop(QProcess& process);
  // What a helper program wrote, for a failure message.
  QString log(const QString& program) const;

  Options options_;
  QTemporaryDir home_;
  QString display_;
  QProcess server_;
  QProcess windowManager_;
  QProcess trayHost_;
  xcb_connection_t* connection_ = nullptr;
  uint32_t root_ = 0;
  int screenNumber_ = 0;
};

}  // namespace corvane::test
