/*
 * Turns input events into commands for the radial dial and the radial menu. Each table first drops
 * events outside its mask and then maps the rest by type, and for keys by key code. fromQtEvent()
 * brings widget events into the same InputEvent form, so one set of tables serves both sources.
 * The functions keep no state; acting on a decision is left to the caller.
 */
#include "snapping/RadialOverlayInput.h"

#include "model/KeyCodeTranslator.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace corvane::RadialOverlayInput {

namespace {

using C = RadialInputCommand;

bool inMask(const InputEvent& event, uint64_t mask) {
  return (eventMaskBit(event.type()) & mask) != 0;
}

bool isButtonUp(EventType type) {
  return type == EventType::leftMouseUp || type == EventType::rightMouseUp || type == EventType::otherMouseUp;
}

uint16_t keyCode(const InputEvent& event) {
  return uint16_t(event.integerField(EventField::keyboardEventKeycode));
}

// A negative delta means forward; a delta of zero counts as backward.
RadialInputDecision fraction(const InputEvent& event, bool swallow) {
  return {C::cycleFraction, wheelDelta(event) < 0, swallow};
}

}  // namespace

// The fixed-point field has 16 fractional bits and is tried first because it keeps parts of a
// line: 32768 / 65536 is 0.5, where the whole-line field may hold 0. An absent or zero value falls
// through to the next field.
double wheelDelta(const InputEvent& event) {
  double line = event.hasField(EventField::scrollWheelEventFixedPtDeltaAxis1)
                    ? double(event.integerField(EventField::scrollWheelEventFixedPtDeltaAxis1)) / 65536.0
                    : 0.0;
  if (line == 0) line = double(event.integerField(EventField::scrollWheelEventDeltaAxis1));
  if (line != 0) return line;
  return event.doubleField(EventField::scrollWheelEventPointDeltaAxis1);
}

// These events have already gone to another application, so no decision here sets swallow.
RadialInputDecision dialGlobal(const InputEvent& event) {
  if (!inMask(event, kDialGlobalMask)) return {};
  if (isButtonUp(event.type())) return {C::perform};
  if (event.type() == EventType::scrollWheel) return fraction(event, false);
  return {C::updatePointer};
}

RadialInputDecision dialLocal(const InputEvent& event) {
  if (!inMask(event, kDialLocalMask)) return {};
  switch (event.type()) {
    case EventType::keyDown:
      switch (keyCode(event)) {
        case kEscapeKey:
          return {C::cancel, false, true};
        case kReturnKey:
        case kSpaceKey:
          return {C::perform, false, true};
        case kTabKey:
          return {C::cycleCenterAction, false, true};
        default:
          // Other keys reach the application and refresh the pointer.
          return {C::updatePointer};
      }
    case EventType::rightMouseDown:
      return {C::cancel, false, true};
    case EventType::scrollWheel:
      return fraction(event, true);
    default:
      // The mask leaves only button releases, moves and drags for this branch. A release is kept
      // by the panel, while a move only refreshes the pointer.
      if (isButtonUp(event.type())) return {C::perform, false, true};
      return {C::updatePointer};
  }
}

RadialInputDecision menuGlobal(const InputEvent& event) {
  // The menu's mask has no right-button release, so that one yields no command here, although
  // isButtonUp() would accept it.
  if (!inMask(event, kMenuGlobalMask)) return {};
  if (isButtonUp(event.type())) return {C::perform};
  return {C::updatePointer};
}

// Also used by RadialMenuManager::answerKey(), which returns the swallow flag to its caller.
// Unlike in the dial, keys other than Escape give an empty decision and do not refresh the
// pointer.
RadialInputDecision menuLocal(const InputEvent& event) {
  if (!inMask(event, kMenuLocalMask)) return {};
  if (event.type() == EventType::keyDown)
    return keyCode(event) == kEscapeKey ? RadialInputDecision{C::cancel, false, true} : RadialInputDecision{};
  if (isButtonUp(event.type())) return {C::perform, false, true};
  return {C::updatePointer};
}

// The caller supplies the location, and the event's own position is not read. Each cast below
// relies on the event type just matched.
std::optional<InputEvent> fromQtEvent(const QEvent& event, QPointF location) {
  switch (event.type()) {
    case QEvent::KeyPress: {
      const auto& key = static_cast<const QKeyEvent&>(event);
      InputEvent input(EventType::keyDown, location, KeyCodeTranslator::eventFlagsFromQt(key.modifiers()));
      const std::optional<uint16_t> code = KeyCodeTranslator::fromQtKey(key.key(), key.modifiers());
      // A key without a code of ours still counts as some other key.
      input.setIntegerField(EventField::keyboardEventKeycode, code ? *code : 0xFFFF);
      input.setIntegerField(EventField::keyboardEventAutorepeat, key.isAutoRepeat() ? 1 : 0);
      return input;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
      const auto& mouse = static_cast<const QMouseEvent&>(event);
      const bool down = event.type() == QEvent::MouseButtonPress;
      EventType type;
      int64_t number;
      switch (mouse.button()) {
        case Qt::LeftButton:
          type = down ? EventType::leftMouseDown : EventType::leftMouseUp;
          number = 0;
          break;
        case Qt::RightButton:
          type = down ? EventType::rightMouseDown : EventType::rightMouseUp;
          number = 1;
          break;
        case Qt::MiddleButton:
          type = down ? EventType::otherMouseDown : EventType::otherMouseUp;
          number = 2;
          break;
        default:
          type = down ? EventType::otherMouseDown : EventType::otherMouseUp;
          // Back and forward get numbers of their own, and all further buttons share 5.
          number = mouse.button() == Qt::BackButton ? 3 : mouse.button() == Qt::ForwardButton ? 4 : 5;
          break;
      }
      InputEvent input(type, location, KeyCodeTranslator::eventFlagsFromQt(mouse.modifiers()));
      input.setIntegerField(EventField::mouseEventButtonNumber, number);
      return input;
    }
    case QEvent::MouseMove: {
      const auto& mouse = static_cast<const QMouseEvent&>(event);
      const Qt::MouseButtons buttons = mouse.buttons();
      // With several buttons held, left wins over right and right over the others, so a drag with
      // left and right down is a left drag.
      const EventType type = buttons & Qt::LeftButton    ? EventType::leftMouseDragged
                             : buttons & Qt::RightButton ? EventType::rightMouseDragged
                             : buttons != Qt::NoButton   ? EventType::otherMouseDragged
                                                         : EventType::mouseMoved;
      return InputEvent(type, location, KeyCodeTranslator::eventFlagsFromQt(mouse.modifiers()));
    }
    case QEvent::Wheel: {
      const auto& wheel = static_cast<const QWheelEvent&>(event);
      InputEvent input(EventType::scrollWheel, location,
                       KeyCodeTranslator::eventFlagsFromQt(wheel.modifiers()));
      // Qt's angle delta counts eighths of a degree, 120 to a notch (one line).
      const int angle = wheel.angleDelta().y();
      // Integer division drops part notches: an angle of 60 gives 0 here but 32768 in the
      // fixed-point field below, which wheelDelta() reads as half a line.
      input.setIntegerField(EventField::scrollWheelEventDeltaAxis1, angle / 120);
      // Widened before multiplying, since an angle of 32768 times 65536 would already overflow 32
      // bits.
      input.setIntegerField(EventField::scrollWheelEventFixedPtDeltaAxis1, int64_t(angle) * 65536 / 120);
      input.setIntegerField(EventField::scrollWheelEventPointDeltaAxis1, wheel.pixelDelta().y());
      // A wheel event that carries a pixel delta is marked as continuous scrolling.
      input.setIntegerField(EventField::scrollWheelEventIsContinuous, wheel.pixelDelta().isNull() ? 0 : 1);
      return input;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace corvane::RadialOverlayInput
