#pragma once
// Replays what reaches the fake uinput devices into an X server through XTEST, as the server's
// own input driver would take it from the kernel: relative motion, buttons, wheel notches as
// clicks of buttons 4 to 7, and keys through the server's keymap.

#include "ReplayQueue.h"

#include <linux/input.h>

#include <QByteArray>
#include <QPoint>

#include <mutex>
#include <optional>
#include <vector>

struct xcb_connection_t;

namespace corvane::test {

class XTestReplay {
 public:
  explicit XTestReplay(const QByteArray& display);
  ~XTestReplay();
  XTestReplay(const XTestReplay&) = delete;
  XTestReplay& operator=(const XTestReplay&) = delete;

  bool isConnected() const;
  // One write of a virtual device, replayed in order on a thread of its own, so that the writer
  // never waits for the server (as a kernel's does not). Any thread.
  void post(const std::vector<input_event>& events);
  // How many events have reached the server so far.
  size_t replayed() const;
  // Puts the pointer at `to` directly (a test's starting point, not a device's input).
  bool warp(QPoint to);
  // Where the server has the pointer.
  std::optional<QPoint> pointer();

 private:
  void replay(const std::vector<input_event>& events);
  void fake(uint8_t type, uint8_t detail, int16_t x = 0, int16_t y = 0, bool relative = false);
  void sync();

  ReplayQueue queue_;
  std::mutex mutex_;  // the connection's
  xcb_connection_t* c_ = nullptr;
  xcb_connection_t* query_ = nullptr;  // asks where the pointer is without waiting for a replay
  uint32_t root_ = 0;
  int dx_ = 0, dy_ = 0;  // motion of the frame not yet sent
};

}  // namespace corvane::test
