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
};

}  // namespace corvane
