#pragma once
// Replays what reaches the fake virtual pointer and keyboard into KWin through its fake-input
// protocol, as KWin would take it from the kernel: relative motion, buttons and keys, in the
// order the devices wrote them (the wheel is not needed by what the tests check on KWin). The
// test pointer program speaks the protocol.

#include "ReplayQueue.h"

#include <linux/input.h>

#include <QPoint>
#include <QStringList>

#include <cstdio>
#include <mutex>
#include <vector>

#include <sys/types.h>

namespace corvane::test {

class KWinInputReplay {
 public:
  // `program`: the test pointer program; `environment`: its environment ("NAME=value").
  KWinInputReplay(const QString& program, const QStringList& environment, QSize screen);
  ~KWinInputReplay();
  KWinInputReplay(const KWinInputReplay&) = delete;
  KWinInputReplay& operator=(const KWinInputReplay&) = delete;

  bool isConnected() const;
  // One write of a virtual device, replayed in order on a thread of its own. Any thread.
  void post(const std::vector<input_event>& events);
  // How many events have been taken by KWin so far.
  size_t replayed() const;
  // Puts the pointer at `to` directly (a test's starting point, not a device's input).
  bool warp(QPoint to);
  // Where KWin has the pointer by what it was sent (kept on its screen, as KWin keeps it).
  QPoint pointer() const;

 private:
  bool command(const QByteArray& line);
  void replay(const std::vector<input_event>& events);

  ReplayQueue queue_;
  mutable std::mutex mutex_;  // the program's pipes and the position
  pid_t child_ = -1;
  FILE* in_ = nullptr;   // its standard input
  FILE* out_ = nullptr;  // its standard output
  bool broken_ = false;
  QSize screen_;
  QPoint at_;
  int dx_ = 0, dy_ = 0;  // motion of the frame not yet sent
};

}  // namespace corvane::test
