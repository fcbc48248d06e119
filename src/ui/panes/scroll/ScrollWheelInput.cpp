/*
 * Turns one Qt wheel event into the simulator's input: the deltas first, then the gesture phase,
 * the modifiers and the location.
 */
#include "ui/panes/scroll/ScrollWheelInput.h"

#include "model/KeyCodeTranslator.h"

#include <QWheelEvent>

namespace corvane {

ScrollWheelInput ScrollWheelInput::fromQt(const QWheelEvent& event) {
  ScrollWheelInput input;
  const QPoint pixels = event.pixelDelta();
  if (!pixels.isNull()) {
    input.hasPreciseDeltas = true;
    input.deltaY = pixels.y();
    input.deltaX = pixels.x();
  } else {
    const QPoint angle = event.angleDelta();
    // Qt reports 120 per notch, so -240 becomes -2 notches and a fine wheel's 30 becomes 0.25;
    // dividing by 120.0 keeps the fraction.
    input.deltaY = angle.y() / 120.0;
    input.deltaX = angle.x() / 120.0;
  }
  switch (event.phase()) {
    // Both phases stay none, so isPrecise() rests on the pixel delta alone.
    case Qt::NoScrollPhase:
      break;
    case Qt::ScrollBegin:
      input.phase = ScrollGesturePhase::began;
      break;
    case Qt::ScrollUpdate:
      input.phase = ScrollGesturePhase::changed;
      break;
    // Qt closes a gesture and its momentum alike with one end event.
    case Qt::ScrollEnd:
      input.phase = ScrollGesturePhase::ended;
      break;
    case Qt::ScrollMomentum:
      input.momentumPhase = ScrollGesturePhase::changed;
      break;
  }
  input.flags = KeyCodeTranslator::eventFlagsFromQt(event.modifiers());
  input.location = event.position();
  return input;
}

}  // namespace corvane
