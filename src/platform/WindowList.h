#pragma once

#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace corvane {

// One on-screen window as the window server lists it. Bounds are in the global
// desktop coordinates of Displays.
struct WindowInfo {
  uint32_t windowId = 0;
  std::optional<int> layer;         // 0 for ordinary windows; absent when unknown
  std::optional<QRectF> bounds;     // absent when unreadable
  std::optional<int32_t> ownerPid;  // absent when unknown
  QString ownerName;
  QString name;  // the window title; empty when hidden from us
  double alpha = 1.0;

  friend bool operator==(const WindowInfo&, const WindowInfo&) = default;
};

// The on-screen window list. Callable from any thread.
class WindowList {
 public:
  virtual ~WindowList() = default;

  // Whether window titles and the list may be read; never asks the user.
  virtual bool screenCaptureAccess() const = 0;
  // Fills `out` with the on-screen windows, front to back, without desktop
  // elements. Returns false (and leaves `out` empty) when no list is available.
  // A reused vector keeps its capacity, so repeated calls need not allocate.
  virtual bool copyOnScreenWindows(std::vector<WindowInfo>& out) const = 0;
  // Why some or all other applications' windows are out of reach (for the list and the
  // window services alike), in one line for the user; empty when none is.
  virtual QString limitation() const = 0;
};

}  // namespace corvane
