#pragma once

#include <QPointF>

#include <optional>

namespace corvane {

// Where the pointer is, as the window system knows it, in the global desktop
// coordinates of Displays. Absent when the session does not tell. Callable
// from any thread.
class PointerPositionSource {
 public:
  virtual ~PointerPositionSource() = default;
  virtual std::optional<QPointF> pointerPosition() const = 0;
  // How many of the window system's pixels, which the pointer moves by, make one point of
  // the global coordinates at `global` (a font or display scale other than 100 %).
  virtual double scaleAt(QPointF global) const {
    (void)global;
    return 1.0;
  }
};

}  // namespace corvane
