/*
 * Declares the adapter that lets the dispatcher reach the engine through the DispatchComponents
 * interface. The constructor takes the engine objects, so a caller can supply its own set, while
 * shared() wires up the process-wide ones.
 */
#pragma once

#include "engine/DispatchComponents.h"

namespace corvane {

// Forward declarations are enough because the class holds only references; the full headers are
// needed where the calls are made.
class ActionExecutor;
class ButtonMapper;
class CursorController;
class GestureManager;
class ScrollSmoother;
class SemanticScrubManager;
class WindowRaiser;

// The dispatcher's components as the real engine objects.
class SharedDispatchComponents : public DispatchComponents {
 public:
  // Borrows every argument for the lifetime of this object and starts nothing by itself.
  SharedDispatchComponents(ScrollSmoother& smoother, CursorController& cursor, ButtonMapper& mapper,
                           GestureManager& gestures, ActionExecutor& executor, SemanticScrubManager& scrubber,
                           WindowRaiser& raiser);
  // The process-wide components.
  static SharedDispatchComponents& shared();

  bool isScrollAnimating() const override;
  void cancelScrollAnimation() override;
  void scrollMouseMoved(QPointF location) override;
  std::optional<InputEvent> smoothScrollEvent(const InputEvent& event,
                                              const std::optional<QString>& bundleID) override;
  void pointerMoved(InputEvent& event) override;

  bool isButtonHeld() const override;
  std::optional<InputEvent> buttonScrollEvent(const InputEvent& event) override;
  void purgeStaleHeldButtons() override;
  std::optional<InputEvent> buttonDown(int64_t button, EventModifiers modifiers,
                                       const InputEvent& event) override;
  std::optional<InputEvent> buttonUp(int64_t button, EventModifiers modifiers,
                                     const InputEvent& event) override;
  // May replace the event: with passEvent the caller continues with the new contents of the same
  // variable.
  DragResult buttonDragged(InputEvent& event) override;
  void resetAllButtonStates() override;
  bool isMMOKeypadActive(const InputEvent& keyEvent) const override;
  std::optional<int64_t> mmoButtonNumber(uint16_t keyCode) const override;
  std::optional<ButtonMapping> findMapping(const ButtonEvent& event) const override;

  bool isGestureIdle() const override;
  // True when the gesture manager returned a non-null result for the event.
  bool gestureEvent(EventType type, const InputEvent& event) override;
  void resetGestures() override;
  void gestureTapReenabled() override;

  bool scrubScrollEvent(const InputEvent& event) override;
  void raiseWindowUnderCursor(QPointF location) override;
  void executeAction(const ButtonAction& action) override;

 private:
  // References cannot be reseated, so the set of engine objects is fixed at construction and the
  // class cannot be assigned.
  ScrollSmoother& smoother_;
  CursorController& cursor_;
  ButtonMapper& mapper_;
  GestureManager& gestures_;
  ActionExecutor& executor_;
  SemanticScrubManager& scrubber_;
  WindowRaiser& raiser_;
};

}  // namespace corvane
