#pragma once

#include "support/StuckForkGuard.h"

#include <QDBusConnection>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <QVersionNumber>

#include <sys/types.h>

struct xcb_connection_t;

#include <memory>
#include <optional>
#include <string>

namespace corvane::test {

// A private Wayland desktop for the compositor adapters' tests, with Xwayland, on a private
// session bus, with a scratch home and runtime folder:
// - KDE Plasma: headless KWin (a plain copy of the binary, since the packaged one carries a
//   file capability that a container's bounding set may lack);
// - GNOME: headless GNOME Shell with a private, empty system bus (it aborts without one),
//   its overview closed, and Corvane's extension installed and enabled (unless told not to); its
//   forks that never reach their exec are ended (see StuckForkGuard).
// Every process it starts ends with it, and also when the test process dies.
//
// A generation of the desktop other than the host's: the compositor, its Xwayland, gsettings and
// the session services the bus starts (dconf) run from a Debian root file system (made by
// scripts/make-root.sh) through bwrap, in a mount namespace of their own with the host's /proc,
// /dev and /tmp. The scratch home and runtime folder are under /tmp, so both sides see them at
// the same paths; the tests, their clients and Corvane stay on the host.
class CompositorTestDesktop {
 public:
  enum class Kind { kwin, gnome };
  struct Options {
    Kind kind = Kind::kwin;
    bool gnomeExtension = true;  // install and enable Corvane's GNOME Shell extension
    // KWin tiles a window dragged to a screen edge itself; off, what tiles it is Corvane's.
    bool kwinEdgeTiling = true;
    // The same for Mutter's own edge tiling.
    bool gnomeEdgeTiling = true;
    // KWin's output scale (the screen stays 1280 × 800 logical pixels). Above 1, X11
    // applications "apply scaling themselves": Xwayland works in the output's device pixels.
    int kwinScale = 1;
    // The root file system to run the compositor from; empty: the host's own.
    QString root = generationRoot();
  };

  // The root that CTest names for this test's generation of the desktop (CORVANE_TEST_ROOT);
  // empty: the host's.
  static QString generationRoot();

  // Null, with the reason in `error`, when the compositor or its bus does not start.
  static std::unique_ptr<CompositorTestDesktop> start(const Options& options, QString* error = nullptr);
  ~CompositorTestDesktop();
  CompositorTestDesktop(const CompositorTestDesktop&) = delete;
  CompositorTestDesktop& operator=(const CompositorTestDesktop&) = delete;

  // The test's own connection to the desktop's session bus.
  QDBusConnection bus() const;
  // Another connection to the same bus, as a process other than KWin would have.
  QDBusConnection otherConnection() const;
  // Environments for Qt clients on the Wayland socket and on Xwayland.
  QProcessEnvironment waylandClientEnvironment() const;
  QProcessEnvironment x11ClientEnvironment() const;
  QString xDisplay() const { return xDisplay_; }
  // Sets Xwayland's Xft.dpi, as Plasma's font DPI or GNOME's text scaling does, for the X11
  // clients that start afterwards (Qt scales its points by it). False when Xwayland is out of reach.
  bool setXftDpi(int dpi);
  // Where Xwayland has its pointer and the windows under it, outermost first: for a failure's message.
  std::string describeXPointer() const;
  // Moves the compositor's pointer as a device would, through KWin's fake-input protocol or
  // Mutter's remote-desktop API: to a position (KWin only), by an offset, and presses or
  // releases an evdev button (BTN_LEFT ...). False when refused.
  bool movePointer(QPoint to);
  bool movePointerBy(QPoint offset);
  bool pointerButton(int evdevButton, bool down);
  // The program that drives KWin's pointer (see KWinFakePointer.c), which KWin lets in.
  QString fakePointerProgram() const;
  // The running compositor's version (KWin's or GNOME Shell's), from its package; null when unknown.
  QVersionNumber compositorVersion() const;
  // The root the compositor runs from; empty: the host's.
  QString root() const { return options_.root; }
  // Starts a program of the compositor's side (gsettings, gdbus ...) in the desktop's session: in
  // the root when there is one, else on the host.
  void startInSession(QProcess& process, const QString& program, const QStringList& arguments) const;
  // Ends the compositor and starts it again in the same home, as a new login would (GNOME
  // Shell reads its extensions folder only at its start). False, with the reason, when it
  // does not come back.
  bool logInAgain(QString* error = nullptr);
  // The environment of the desktop's session (home, XDG folders, session bus), for tools.
  QProcessEnvironment sessionEnvironment() const { return baseEnvironment(); }
  QString dataHome() const { return home_ + QStringLiteral("/.local/share"); }
  // The compositor's log, for failure messages.
  QString log() const;

 private:
  explicit CompositorTestDesktop(Options options);
  // A connection to the desktop's X server with its cookie; the caller disconnects it.
  xcb_connection_t* connectToX(int* screenNumber) const;
  bool launch(QString* error);
  bool startCompositor(QString* error);
  void endCompositor();
  bool startBus(QProcess& daemon, QString& address, const QString& folder);
  bool prepareGnome(QString* error);
  bool finishGnome(QString* error);
  bool remoteDesktop(const QString& method, const QVariantList& args);
  bool fakePointer(const QByteArray& command);
  QProcessEnvironment baseEnvironment() const;
  // The command that runs `program` inside the root (bwrap), or the program itself without one.
  QStringList rootCommand(const QString& program, bool endsWithParent = true) const;
  QProcessEnvironment rootEnvironment(QProcessEnvironment env) const;
  bool prepareRoot(QString* error);

  Options options_;
  std::optional<QTemporaryDir> dir_;
  QString home_;
  QString runtime_;
  QString busAddress_;
  QString socket_;
  QString xDisplay_;
  QString busName_;
  QString systemBusAddress_;
  QString remoteSession_;  // Mutter's remote-desktop session
  QString binary_;
  QString fakePointerProgram_;
  mutable std::optional<QVersionNumber> version_;
  pid_t compositorPid_ = 0;  // the compositor itself (in a root, bwrap's child)
  QStringList arguments_;  // without the socket
  QString service_;        // the name that tells the compositor is up
  int starts_ = 0;
  std::unique_ptr<QProcess> busDaemon_;
  std::unique_ptr<QProcess> systemBus_;
  std::unique_ptr<QProcess> compositor_;
  std::unique_ptr<QProcess> fakePointer_;  // KWin's, for one compositor start
  std::unique_ptr<StuckForkGuard> forkGuard_;  // GNOME Shell's
};

}  // namespace corvane::test
