#pragma once

#include "platform/InputEvent.h"

namespace corvane {

// The button mapper's answer to a drag, or to a pointer move while buttons are held.
class DragHandlingResult {
 public:
  enum class Kind {
    notHandled,  // the dispatcher goes on with its other routes
    consume,     // swallow the event
    passEvent,   // return event() from the tap
  };

  static DragHandlingResult notHandled() { return DragHandlingResult(Kind::notHandled, InputEvent()); }
  static DragHandlingResult consume() { return DragHandlingResult(Kind::consume, InputEvent()); }
  static DragHandlingResult passEvent(const InputEvent& event) {
    return DragHandlingResult(Kind::passEvent, event);
  }

  Kind kind() const { return kind_; }
  // The event to return; meaningful for passEvent only.
  const InputEvent& event() const { return event_; }

  friend bool operator==(const DragHandlingResult&, const DragHandlingResult&) = default;

 private:
  DragHandlingResult(Kind kind, const InputEvent& event) : kind_(kind), event_(event) {}

  Kind kind_;
  InputEvent event_;
};

}  // namespace corvane
