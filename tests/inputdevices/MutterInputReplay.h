#pragma once
// Replays what reaches the fake virtual pointer and keyboard into GNOME Shell through Mutter's
// remote-desktop API, as Mutter would take them from the kernel: relative motion, the wheel, buttons
// and key codes, in the order they were written. Mutter moves its pointer by exactly the offsets it
// is sent, kept on its screen.

#include "ReplayQueue.h"

#include <linux/input.h>

#include <QDBusConnection>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QVariantList>

#include <mutex>
#include <vector>

namespace corvane::test {

class MutterInputReplay {
 public:
  // Opens a remote-desktop session of its own on the desktop's session bus (`busAddress`).
  MutterInputReplay(const QString& busAddress, QSize screen);
  ~MutterInputReplay();
  MutterInputReplay(const MutterInputReplay&) = delete;
  MutterInputReplay& operator=(const MutterInputReplay&) = delete;

  // Whether Mutter has taken everything so far.
  bool isConnected() const;
  // One write of a virtual device, replayed in order on a thread of its own. Any thread.
  void post(const std::vector<input_event>& events);
  // How many events Mutter has taken so far.
  size_t replayed() const;
  // Where Mutter's pointer is (as the shell reports it), before the first motion is replayed.
  void setPointer(QPoint at);
  // Puts the pointer at `to` by one relative motion from where it is (Mutter warps the pointer
  // only for a screen-cast stream): a test's starting point, not a device's input. Once what was
  // posted has been replayed.
  bool warp(QPoint to);
  // Where Mutter has the pointer by what it was sent.
  QPoint pointer() const;

 private:
  // Under mutex_.
  bool call(const QString& method, const QVariantList& args);
  // Under mutex_: without waiting for the answer.
  void send(const QString& method, const QVariantList& args);
  bool moveBy(int dx, int dy);
  void replay(const std::vector<input_event>& events);

  ReplayQueue queue_;
  mutable std::mutex mutex_;  // the session and the position
  QString connectionName_;
  QDBusConnection bus_;
  QString session_;  // the remote-desktop session's object path
  bool broken_ = false;
  QSize screen_;
  QPoint at_;
  int dx_ = 0, dy_ = 0;  // motion of the frame not yet sent
};

}  // namespace corvane::test
