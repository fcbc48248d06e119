#pragma once

#include "platform/PointerPositionSource.h"

namespace corvane {

// The pointer position Qt reads from an X11 server, for X11 sessions until a
// window-system backend gives its own. Only on the main thread (QCursor
// belongs to it), and never on Wayland, where Qt knows the pointer only over
// this program's own windows.
class QtCursorPosition : public PointerPositionSource {
 public:
  std::optional<QPointF> pointerPosition() const override;
};

}  // namespace corvane
