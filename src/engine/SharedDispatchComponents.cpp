/*
 * Forwards the dispatcher's calls to seven engine objects held by reference. Most methods hand
 * arguments and results through untouched; buttonDragged, gestureEvent and isGestureIdle also
 * translate the engine's answer into the simpler type the dispatcher expects. Nothing is cached or
 * locked here, so each call sees the current state of its target and follows that object's
 * threading rules.
 */
#include "engine/SharedDispatchComponents.h"

#include "engine/ActionExecutor.h"
#include "engine/ButtonMapper.h"
#include "engine/CursorController.h"
#include "engine/GestureManager.h"
#include "engine/ScrollSmoother.h"
#include "engine/SemanticScrubManager.h"
#include "engine/WindowRaiser.h"

namespace corvane {

// Stores references without taking ownership, so all seven objects must outlive this one.
SharedDispatchComponents::SharedDispatchComponents(ScrollSmoother& smoother, CursorController& cursor,
                                                   ButtonMapper& mapper, GestureManager& gestures,
                                                   ActionExecutor& executor, SemanticScrubManager& scrubber,
                                                   WindowRaiser& raiser)
    : smoother_(smoother),
      cursor_(cursor),
      mapper_(mapper),
      gestures_(gestures),
      executor_(executor),
      scrubber_(scrubber),
      raiser_(raiser) {}

// The shared engine objects are fetched on the first call only, and all of them exist before this
// object is built.
SharedDispatchComponents& SharedDispatchComponents::shared() {
  static SharedDispatchComponents components(
      ScrollSmoother::shared(), CursorController::shared(), ButtonMapper::shared(), GestureManager::shared(),
      ActionExecutor::shared(), SemanticScrubManager::shared(), WindowRaiser::shared());
  return components;
}

bool SharedDispatchComponents::isScrollAnimating() const {
  return smoother_.isAnimating();
}
void SharedDispatchComponents::cancelScrollAnimation() {
  smoother_.cancelScrollAnimation();
}
void SharedDispatchComponents::scrollMouseMoved(QPointF location) {
  smoother_.handleMouseMove(location);
}
std::optional<InputEvent> SharedDispatchComponents::smoothScrollEvent(
    const InputEvent& event, const std::optional<QString>& bundleID) {
  return smoother_.handleScrollEvent(event, bundleID);
}
// The event is passed as a mutable reference, so changes the cursor controller makes to it reach
// the caller.
void SharedDispatchComponents::pointerMoved(InputEvent& event) {
  cursor_.handleMouseMoved(event);
}

bool SharedDispatchComponents::isButtonHeld() const {
  return mapper_.hasHeldButtons();
}
std::optional<InputEvent> SharedDispatchComponents::buttonScrollEvent(const InputEvent& event) {
  return mapper_.handleScrollEvent(event);
}
void SharedDispatchComponents::purgeStaleHeldButtons() {
  mapper_.purgeStaleHeldButtons();
}
std::optional<InputEvent> SharedDispatchComponents::buttonDown(int64_t button, EventModifiers modifiers,
                                                               const InputEvent& event) {
  return mapper_.handleButtonDown(button, modifiers, event);
}
std::optional<InputEvent> SharedDispatchComponents::buttonUp(int64_t button, EventModifiers modifiers,
                                                             const InputEvent& event) {
  return mapper_.handleButtonUp(button, modifiers, event);
}
// Translates the mapper's result into the dispatcher's enum. Here the caller's event is
// overwritten only for passEvent, so a caller that goes on with the event must use the one it
// passed in, not an earlier copy.
DispatchComponents::DragResult SharedDispatchComponents::buttonDragged(InputEvent& event) {
  const DragHandlingResult result = mapper_.handleDragEvent(event);
  switch (result.kind()) {
    case DragHandlingResult::Kind::consume:
      return DragResult::consume;
    case DragHandlingResult::Kind::passEvent:
      event = result.event();
      return DragResult::passEvent;
    // Leaves the switch for the final return, which also covers a kind outside the listed ones.
    case DragHandlingResult::Kind::notHandled:
      break;
  }
  return DragResult::notHandled;
}
void SharedDispatchComponents::resetAllButtonStates() {
  mapper_.resetAllButtonStates();
}
bool SharedDispatchComponents::isMMOKeypadActive(const InputEvent& keyEvent) const {
  return mapper_.isMMOKeypadSource(keyEvent);
}
// Asks the class, not mapper_: the number depends on the key code alone, whereas isMMOKeypadActive
// needs the whole event and the mapper instance.
std::optional<int64_t> SharedDispatchComponents::mmoButtonNumber(uint16_t keyCode) const {
  return ButtonMapper::mmoButtonNumber(keyCode);
}
std::optional<ButtonMapping> SharedDispatchComponents::findMapping(const ButtonEvent& event) const {
  return mapper_.lookupMapping(event);
}

bool SharedDispatchComponents::isGestureIdle() const {
  return gestures_.state().isIdle();
}
// Only whether the manager returned a pointer is reported; the pointer itself is dropped, so the
// caller never has to deal with its lifetime.
bool SharedDispatchComponents::gestureEvent(EventType type, const InputEvent& event) {
  return gestures_.handleEvent(type, event) != nullptr;
}
void SharedDispatchComponents::resetGestures() {
  gestures_.reset();
}
void SharedDispatchComponents::gestureTapReenabled() {
  gestures_.handleTapReenabled();
}

// True means the scrubber used the event and it must not scroll anything as well. Throttled events
// count as used.
bool SharedDispatchComponents::scrubScrollEvent(const InputEvent& event) {
  return scrubber_.handleScrollEvent(event);
}
// Returns before the window is raised: the raiser does the search and the raise on its own queue,
// and may decline.
void SharedDispatchComponents::raiseWindowUnderCursor(QPointF location) {
  raiser_.raiseWindowUnderCursor(location);
}
// In the shared set this is the same executor that the scrubber's menu-bar and dock actions run
// through.
void SharedDispatchComponents::executeAction(const ButtonAction& action) {
  executor_.executeAction(action);
}

}  // namespace corvane
