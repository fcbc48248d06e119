#pragma once

#include "platform/InputEvent.h"

#include <QPointF>
#include <QRectF>

#include <mutex>
#include <optional>
#include <vector>

namespace corvane {

class PointerPositionSource;

// Where the pointer is for each event the taps see. The window system's position is right while
// motion reaches it; while the taps swallow motion (an overlay open, a gesture being drawn) the
// virtual pointer does not move, so the tracker moves a position of its own by the device's
// deltas (in the window system's pixels, so scaled to points), from where the hold began and kept
// on the screens, and takes the window system's again
// once motion passes or the last button held goes up. Used by the input thread; setScreens() from any thread.
class PointerHoldTracker {
 public:
  explicit PointerHoldTracker(const PointerPositionSource* source) : source_(source) {}

  // The screens' frames in the position's coordinates; none: the position is not kept on them.
  void setScreens(std::vector<QRectF> screens);

  // What locate() learned of one event, for delivered().
  struct Located {
    std::optional<QPointF> at;
    QPointF delta;
    int buttonChange = 0;
    bool motion = false;
  };
  // The position to give `event` before the taps see it (in `at`).
  Located locate(const InputEvent& event);
  // What the taps did with a located event: a swallowed motion starts or continues the hold; a
  // passed one, or the release of the last button down, ends it.
  void delivered(const Located& located, bool swallowed);

  bool isHolding() const { return holding_; }
  // The held position as the last located event left it; none while not holding. Any thread.
  std::optional<QPointF> heldPosition() const;

  static bool isMotion(EventType type);

 private:
  QPointF kept(QPointF from, QPointF to) const;
  QPointF inPoints(QPointF delta, QPointF at) const;
  void publish();

  const PointerPositionSource* source_;
  mutable std::mutex screensMutex_;
  std::vector<QRectF> screens_;
  bool holding_ = false;
  QPointF own_;
  int buttonsDown_ = 0;
  mutable std::mutex heldMutex_;
  std::optional<QPointF> held_;  // what publish() left for other threads
};

}  // namespace corvane
