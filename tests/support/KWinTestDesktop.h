#pragma once

#include <QDBusConnection>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace corvane::test {

// A private KDE Plasma desktop for the KWin adapter's tests: headless KWin (a plain copy of
// the binary, since the packaged one carries a file capability a container may lack) with
// Xwayland, on a private session bus, with a scratch home and runtime folder. Every process
// it starts ends with it, and also when the test process dies.
class KWinTestDesktop {
 public:
  // Null, with the reason in `error`, when KWin or its bus does not start.
  static std::unique_ptr<KWinTestDesktop> start(QString* error = nullptr);
  ~KWinTestDesktop();
  KWinTestDesktop(const KWinTestDesktop&) = delete;
  KWinTestDesktop& operator=(const KWinTestDesktop&) = delete;

  // The test's own connection to the desktop's session bus.
  QDBusConnection bus() const;
  // Another connection to the same bus, as a process other than KWin would have.
  QDBusConnection otherConnection() const;
  // Environments for Qt clients on the Wayland socket and on Xwayland.
  QProcessEnvironment waylandClientEnvironment() const;
  QProcessEnvironment x11ClientEnvironment() const;
  QString xDisplay() const { return xDisplay_; }
  // Moves KWin's pointer as a device would (KWin's fake-input protocol); false when refused.
  bool movePointer(QPoint to);
  // KWin's log, for failure messages.
  QString log() const;

 private:
  KWinTestDesktop() = default;
  bool launch(QString* error);
  QProcessEnvironment baseEnvironment() const;

  QTemporaryDir dir_;
  QString home_;
  QString runtime_;
  QString busAddress_;
  QString socket_;
  QString xDisplay_;
  QString busName_;
  std::unique_ptr<QProcess> busDaemon_;
  std::unique_ptr<QProcess> kwin_;
};

}  // namespace corvane::test
