/*
 * Stands in for the parts that the dispatcher calls for scrolling, pointer movement, buttons,
 * gestures and actions. A test sets the fields at the bottom, runs a dispatch, and then compares
 * the shared log with the order it expects. Events that a component changed carry a mark in their
 * subtype field, so a test can tell whether the dispatcher handed on the component's event or the
 * one it was given.
 */
#pragma once
// A recording fake of the dispatcher's components. Calls that act are appended
// to the same log as the engine-service fakes (reads are not logged), so a test
// sees the whole order of one dispatch; the public fields script the state the
// dispatcher reads and the answers it gets.

#include "engine/DispatchComponents.h"
#include "engine/support/RecordingEngineServices.h"

namespace corvane::testing {

class RecordingDispatchComponents : public DispatchComponents {
 public:
  // What a component does with an event: hand it back unchanged, return nothing, or hand back a
  // marked copy.
  enum class Answer { pass, swallow, replace };

  explicit RecordingDispatchComponents(EngineCallLog& log) : log_(log) {}

  // Marks replaced events: what a component hands back for Answer::replace.
  static constexpr int64_t kReplacedMark = 4242;
  // Works on a copy, so the caller's event keeps its own subtype.
  static InputEvent replaced(const InputEvent& event) {
    InputEvent copy = event;
    copy.setIntegerField(EventField::mouseEventSubtype, kReplacedMark);
    return copy;
  }
  std::optional<InputEvent> answer(Answer a, const InputEvent& event) const {
    if (a == Answer::swallow) return std::nullopt;
    return a == Answer::replace ? replaced(event) : event;
  }

  bool isScrollAnimating() const override { return animating; }
  // Clears the flag as a real cancel would, so a later `isScrollAnimating` in the same test
  // answers false.
  void cancelScrollAnimation() override {
    log_.add("smoother.cancel");
    animating = false;
  }
  void scrollMouseMoved(QPointF location) override { log_.add("smoother.mouseMove:" + pointText(location)); }
  std::optional<InputEvent> smoothScrollEvent(const InputEvent& event,
                                              const std::optional<QString>& bundleID) override {
    // A missing bundle id is logged as "none", which keeps it apart from an empty one.
    log_.add("smoother.scroll:" + (bundleID ? bundleID->toStdString() : std::string("none")));
    return answer(smootherAnswer, event);
  }
  void pointerMoved(InputEvent& event) override {
    log_.add("cursor.moved");
    // Marks the event in place, because this call has no return value to carry a replacement.
    event = replaced(event);
  }

  bool isButtonHeld() const override { return held; }
  std::optional<InputEvent> buttonScrollEvent(const InputEvent& event) override {
    log_.add("mapper.scroll");
    // The call is logged even when nothing is returned.
    if (!chordReturnsEvent) return std::nullopt;
    return replaced(event);
  }
  void purgeStaleHeldButtons() override { log_.add("mapper.purge"); }
  std::optional<InputEvent> buttonDown(int64_t button, EventModifiers modifiers,
                                       const InputEvent& event) override {
    // Logs the button and the raw modifier bits; button 3 with a raw value of 0 reads
    // "mapper.down:3:0".
    log_.add("mapper.down:" + std::to_string(button) + ":" + std::to_string(modifiers.rawValue()));
    return answer(buttonAnswer, event);
  }
  std::optional<InputEvent> buttonUp(int64_t button, EventModifiers modifiers,
                                     const InputEvent& event) override {
    log_.add("mapper.up:" + std::to_string(button) + ":" + std::to_string(modifiers.rawValue()));
    return answer(buttonAnswer, event);
  }
  DragResult buttonDragged(InputEvent& event) override {
    log_.add("mapper.drag");
    // Only `passEvent` changes the event; for other results the caller's event stays as it was.
    if (dragAnswer == DragResult::passEvent) event = replaced(event);
    return dragAnswer;
  }
  // Only logs: `held` keeps its value, so a test that needs the button released must clear it.
  void resetAllButtonStates() override { log_.add("mapper.reset"); }
  bool isMMOKeypadActive(const InputEvent&) const override { return mmoActive; }
  std::optional<int64_t> mmoButtonNumber(uint16_t keyCode) const override {
    // Answers for the one scripted key. With `mmoKey` set but `mmoButton` empty, the result is
    // still empty.
    if (mmoKey && *mmoKey == keyCode) return mmoButton;
    return std::nullopt;
  }
  std::optional<ButtonMapping> findMapping(const ButtonEvent& event) const override {
    // This lookup is logged too, with the id of the button event. The same scripted mapping is
    // returned whatever the event is.
    log_.add("mapper.find:" + event.id().toStdString());
    return mapping;
  }

  bool isGestureIdle() const override { return gestureIdle; }
  bool gestureEvent(EventType type, const InputEvent&) override {
    // The event type is logged as its number, not its name.
    log_.add("gestures.event:" + std::to_string(static_cast<uint32_t>(type)));
    return gestureGoesOn;
  }
  void resetGestures() override { log_.add("gestures.reset"); }
  void gestureTapReenabled() override { log_.add("gestures.tapReenabled"); }

  bool scrubScrollEvent(const InputEvent&) override {
    log_.add("scrub.scroll");
    return scrubTakes;
  }
  void raiseWindowUnderCursor(QPointF location) override { log_.add("raiser.raise:" + pointText(location)); }
  void executeAction(const ButtonAction& action) override {
    log_.add("executor.execute:" + action.id().toStdString());
  }

  // Scripted state and answers.
  bool animating = false;
  // Swallowing is the default, so a test has to ask for an event to come back.
  Answer smootherAnswer = Answer::swallow;
  bool held = false;
  bool chordReturnsEvent = false;
  Answer buttonAnswer = Answer::swallow;
  DragResult dragAnswer = DragResult::notHandled;
  bool mmoActive = false;
  std::optional<uint16_t> mmoKey;
  std::optional<int64_t> mmoButton;
  std::optional<ButtonMapping> mapping;
  bool gestureIdle = true;
  bool gestureGoesOn = true;
  bool scrubTakes = false;

 private:
  // Held by reference, so the log must outlive this object.
  EngineCallLog& log_;
};

}  // namespace corvane::testing
