#pragma once

#include "model/ButtonAction.h"
#include "model/ButtonEvent.h"
#include "model/ButtonMapping.h"
#include "model/EventModifiers.h"
#include "platform/InputEvent.h"

#include <QPointF>
#include <QString>

#include <cstdint>
#include <optional>

namespace corvane {

// The engine components the per-event dispatcher hands events to, as one set of
// narrow calls. The application uses the shared components (SharedDispatchComponents);
// tests pass recording fakes or components of their own on the simulated desktop.
// Called under the engine's strand (EngineStrand), by the main thread or the input
// thread that decides events; nothing here may allocate per event.
class DispatchComponents {
 public:
  // What the button mapper made of a drag or move while a button is held.
  enum class DragResult { notHandled, consume, passEvent };

  virtual ~DispatchComponents() = default;

  // Scroll smoother.
  virtual bool isScrollAnimating() const = 0;
  virtual void cancelScrollAnimation() = 0;
  virtual void scrollMouseMoved(QPointF location) = 0;
  // The event to pass on (it was not smoothed), or nothing when the smoother took it.
  virtual std::optional<InputEvent> smoothScrollEvent(const InputEvent& event,
                                                      const std::optional<QString>& bundleID) = 0;

  // Pointer speed: rescales the move in place.
  virtual void pointerMoved(InputEvent& event) = 0;

  // Button mapper.
  virtual bool isButtonHeld() const = 0;
  // Scroll chords of a held button: an event to return, or nothing to go on.
  virtual std::optional<InputEvent> buttonScrollEvent(const InputEvent& event) = 0;
  virtual void purgeStaleHeldButtons() = 0;
  // The event to pass (possibly changed), or nothing to swallow it.
  virtual std::optional<InputEvent> buttonDown(int64_t button, EventModifiers modifiers,
                                               const InputEvent& event) = 0;
  virtual std::optional<InputEvent> buttonUp(int64_t button, EventModifiers modifiers,
                                             const InputEvent& event) = 0;
  // With passEvent, `event` holds what to return.
  virtual DragResult buttonDragged(InputEvent& event) = 0;
  virtual void resetAllButtonStates() = 0;
  // The keypad translation applies to this key press.
  virtual bool isMMOKeypadActive(const InputEvent& keyEvent) const = 0;
  virtual std::optional<int64_t> mmoButtonNumber(uint16_t keyCode) const = 0;
  // The mapping that applies; an application's has no id.
  virtual std::optional<ButtonMapping> findMapping(const ButtonEvent& event) const = 0;

  // Gesture manager.
  virtual bool isGestureIdle() const = 0;
  // True to let the event go on, false to swallow it.
  virtual bool gestureEvent(EventType type, const InputEvent& event) = 0;
  virtual void resetGestures() = 0;
  // The tap was enabled again after a time-out: a lost release ends an open stroke.
  virtual void gestureTapReenabled() = 0;

  // Media scrubbing: true when it took the wheel event.
  virtual bool scrubScrollEvent(const InputEvent& event) = 0;
  // Scroll-to-raise; never changes the event.
  virtual void raiseWindowUnderCursor(QPointF location) = 0;
  // Performs the action: at once off the main thread when it only posts input, else queued on the main loop.
  virtual void executeAction(const ButtonAction& action) = 0;
};

}  // namespace corvane
