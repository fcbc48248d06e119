#include "engine/SharedDispatchComponents.h"

#include "engine/ActionExecutor.h"
#include "engine/CursorController.h"
#include "engine/ScrollSmoother.h"
#include "engine/SemanticScrubManager.h"
#include "engine/WindowRaiser.h"

namespace corvane {

SharedDispatchComponents::SharedDispatchComponents(ScrollSmoother& smoother, CursorController& cursor,
                                                   ActionExecutor& executor, SemanticScrubManager& scrubber,
                                                   WindowRaiser& raiser)
    : smoother_(smoother), cursor_(cursor), executor_(executor), scrubber_(scrubber), raiser_(raiser) {}

SharedDispatchComponents& SharedDispatchComponents::shared() {
  static SharedDispatchComponents components(ScrollSmoother::shared(), CursorController::shared(),
                                             ActionExecutor::shared(), SemanticScrubManager::shared(),
                                             WindowRaiser::shared());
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
void SharedDispatchComponents::pointerMoved(InputEvent& event) {
  cursor_.handleMouseMoved(event);
}

bool SharedDispatchComponents::isButtonHeld() const {
  return false;
}
std::optional<InputEvent> SharedDispatchComponents::buttonScrollEvent(const InputEvent&) {
  return std::nullopt;
}
void SharedDispatchComponents::purgeStaleHeldButtons() {}
std::optional<InputEvent> SharedDispatchComponents::buttonDown(int64_t, EventModifiers,
                                                               const InputEvent& event) {
  return event;
}
std::optional<InputEvent> SharedDispatchComponents::buttonUp(int64_t, EventModifiers,
                                                             const InputEvent& event) {
  return event;
}
DispatchComponents::DragResult SharedDispatchComponents::buttonDragged(InputEvent&) {
  return DragResult::notHandled;
}
void SharedDispatchComponents::resetAllButtonStates() {}
bool SharedDispatchComponents::isMMOKeypadActive(const InputEvent&) const {
  return false;
}
std::optional<int64_t> SharedDispatchComponents::mmoButtonNumber(uint16_t) const {
  return std::nullopt;
}
std::optional<ButtonMapping> SharedDispatchComponents::findMapping(const ButtonEvent&) const {
  return std::nullopt;
}

bool SharedDispatchComponents::isGestureIdle() const {
  return true;
}
bool SharedDispatchComponents::gestureEvent(EventType, const InputEvent&) {
  return true;
}
void SharedDispatchComponents::resetGestures() {}
void SharedDispatchComponents::gestureTapReenabled() {}

bool SharedDispatchComponents::scrubScrollEvent(const InputEvent& event) {
  return scrubber_.handleScrollEvent(event);
}
void SharedDispatchComponents::raiseWindowUnderCursor(QPointF location) {
  raiser_.raiseWindowUnderCursor(location);
}
void SharedDispatchComponents::executeAction(const ButtonAction& action) {
  executor_.executeAction(action);
}

}  // namespace corvane
