#pragma once

#include <QPointF>

#include <cstdint>

class QWheelEvent;

namespace corvane {

// Where a precise (touchpad) scroll gesture or its momentum stands.
enum class ScrollGesturePhase { none, began, changed, ended };

// One wheel event as the scroll simulator sees it. Positive deltas scroll towards the top and
// the left, as a wheel turned away from the user does.
struct ScrollWheelInput {
  double deltaY = 0;  // notches, or points when hasPreciseDeltas
  double deltaX = 0;
  bool hasPreciseDeltas = false;
  ScrollGesturePhase phase = ScrollGesturePhase::none;
  ScrollGesturePhase momentumPhase = ScrollGesturePhase::none;
  uint64_t flags = 0;  // EventFlags bits of the held modifiers
  QPointF location;    // in the capturing view's coordinates

  // Touchpad-like: precise deltas, or part of a gesture or its momentum.
  bool isPrecise() const {
    return hasPreciseDeltas || phase != ScrollGesturePhase::none || momentumPhase != ScrollGesturePhase::none;
  }

  // Notches from the angle (120 per notch), points from the pixel delta when the device gives
  // one; Qt's begin/update/end phases, and its momentum phase as momentum in progress.
  static ScrollWheelInput fromQt(const QWheelEvent& event);
};

}  // namespace corvane
