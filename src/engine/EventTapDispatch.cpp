// The per-event dispatcher of the tap: its gates, the order of its stages, and
// the routes that carry smoothing, pointer speed and button mapping. The
// gesture, overlay, shelf and key stages live in EventTapRoutes.cpp.
#include "engine/DispatchComponents.h"
#include "engine/EngineServices.h"
#include "engine/EngineStrand.h"
#include "engine/EventTapManager.h"
#include "engine/ScrollSmoother.h"
#include "model/GestureTriggerButton.h"
#include "model/SettingsStore.h"
#include "platform/MainScheduler.h"

namespace corvane {

namespace {
bool isPressOrRelease(EventType type) {
  return type == EventType::otherMouseDown || type == EventType::otherMouseUp;
}
bool isDrag(EventType type) {
  return type == EventType::leftMouseDragged || type == EventType::rightMouseDragged ||
         type == EventType::otherMouseDragged;
}
}  // namespace

bool EventTapManager::decidesOnInputThread(EventType type, [[maybe_unused]] const InputEvent& event) const {
  // The open overlays, edge snapping, the shelf and a gesture's trail take what is decided here
  // through their own queues; a keypad's keys are told apart by a table published to the strand.
  return (eventMaskBit(type) & kInputThreadTypes) != 0;
}

TapVerdict EventTapManager::handleEvent(EventType type, InputEvent& event) {
  // Gates: a failing one passes the event, and the engine never handles its own output.
  if (!passesGates(isRunning_, settings_.isEnabled(), hasAccessibilityPermission_, event))
    return TapVerdict::pass;
  const TapVerdict verdict = routeEvent(type, event);
  // The engine's output is what moves the pointer, so pointer speed holds while a button is down too.
  if (verdict == TapVerdict::pass && isDrag(type) && settings_.cursorControlEnabled())
    components_.pointerMoved(event);
  return verdict;
}

TapVerdict EventTapManager::routeEvent(EventType type, InputEvent& event) {
  if ((type == EventType::rightMouseDown || type == EventType::otherMouseDown) &&
      components_.isScrollAnimating())
    components_.cancelScrollAnimation();

  if (type == EventType::scrollWheel) return wheelRoute(event);

  TapVerdict verdict = TapVerdict::pass;
  if (gestureStage(type, event, verdict)) return verdict;
  if (dialStage(type, event, verdict)) return verdict;

  switch (type) {
    case EventType::otherMouseDragged:
      if (services_.dropShelf) services_.dropShelf->handleMouseDragged(event);
      return dragRoute(event);
    case EventType::leftMouseDragged:
      if (services_.dropShelf) services_.dropShelf->handleMouseDragged(event);
      if (services_.edgeSnap) services_.edgeSnap->handleMouseDragged(event.location());
      return TapVerdict::pass;
    case EventType::leftMouseDown:
      return TapVerdict::pass;
    case EventType::leftMouseUp:
      releaseSnap();
      return TapVerdict::pass;
    case EventType::mouseMoved:
      if (components_.isButtonHeld() && settings_.buttonMappingEnabled()) {
        switch (components_.buttonDragged(event)) {
          case DispatchComponents::DragResult::consume:
            return TapVerdict::swallow;
          case DispatchComponents::DragResult::passEvent:
            return TapVerdict::pass;
          case DispatchComponents::DragResult::notHandled:
            break;
        }
      }
      return pointerMoveRoute(event);
    case EventType::keyDown:
      return keyRoute(event);
    default:
      if (isPressOrRelease(type)) return buttonRoute(type, event);
      return TapVerdict::pass;
  }
}

TapVerdict EventTapManager::wheelRoute(InputEvent& event) {
  namespace F = EventField;
  // These three fields are the whole trackpad test; no device property is asked.
  if (settings_.deviceIsolationEnabled() && settings_.bypassTrackpads() &&
      (event.integerField(F::scrollWheelEventIsContinuous) != 0 ||
       event.integerField(F::scrollWheelEventScrollPhase) != 0 ||
       event.integerField(F::scrollWheelEventMomentumPhase) != 0))
    return TapVerdict::pass;

  if (services_.windowDial && services_.windowDial->isOpen()) {
    const int64_t lines = event.integerField(F::scrollWheelEventDeltaAxis1);
    const bool next = lines != 0 ? lines < 0 : event.doubleField(F::scrollWheelEventFixedPtDeltaAxis1) < 0;
    services_.windowDial->cycleFraction(next);
    return TapVerdict::swallow;
  }
  if (components_.scrubScrollEvent(event)) return TapVerdict::swallow;
  if (settings_.scrollToRaise()) components_.raiseWindowUnderCursor(event.location());

  if (components_.isButtonHeld()) {
    if (std::optional<InputEvent> chord = components_.buttonScrollEvent(event)) {
      event = *chord;
      return TapVerdict::pass;
    }
  }

  const std::optional<QString> bundleID = resolveTargetBundleID(event.location());
  const auto exceptions = settings_.exceptions.published();
  const AppException* exception = bundleID ? wheelException_.find(exceptions, *bundleID) : nullptr;
  const ScrollSmoother::Effective effective = ScrollSmoother::effectiveSettings(settings_, exception);
  if (!effective.smooth) {
    // The direction is the wheel's, not the smoother's: it holds with smoothing off too.
    ScrollSmoother::invertUnsmoothed(event, effective);
    return TapVerdict::pass;
  }
  std::optional<InputEvent> result = components_.smoothScrollEvent(event, bundleID);
  if (!result) return TapVerdict::swallow;
  event = *result;
  return TapVerdict::pass;
}

TapVerdict EventTapManager::pointerMoveRoute(InputEvent& event) {
  const QPointF location = event.location();
  if (settings_.stopScrollOnMouseMove() && components_.isScrollAnimating())
    components_.scrollMouseMoved(location);

  const bool menuOpen = services_.radialMenu && services_.radialMenu->isOpen();
  const bool dialOpen = services_.windowDial && services_.windowDial->isOpen();
  const bool held = components_.isButtonHeld();
  const bool gestureIdle = components_.isGestureIdle();
  const bool cursorControl = settings_.cursorControlEnabled();

  if (!gestureIdle && !components_.gestureEvent(EventType::mouseMoved, event)) return TapVerdict::swallow;
  if (menuOpen) services_.radialMenu->updateCursorPosition(location);
  if (dialOpen) services_.windowDial->updateCursorPosition(location);
  if (held) {
    // Held-button tracking wants every move, mapped or not; what it returns does not count here.
    InputEvent scratch = event;
    components_.buttonDragged(scratch);
  }
  if (cursorControl) components_.pointerMoved(event);
  return TapVerdict::pass;
}

TapVerdict EventTapManager::buttonRoute(EventType type, InputEvent& event) {
  const bool down = type == EventType::otherMouseDown;
  const int64_t button = event.integerField(EventField::mouseEventButtonNumber);
  // Button detection works while mapping is off. It belongs to the settings window, on the main thread.
  if (down) {
    if (!EngineStrand::onMainThread())
      main_.post([button] {
        if (onButtonMappingDetected) onButtonMappingDetected(button);
      }, this);
    else if (onButtonMappingDetected)
      onButtonMappingDetected(button);
  }
  if (!settings_.buttonMappingEnabled()) return TapVerdict::pass;

  components_.purgeStaleHeldButtons();
  const EventModifiers modifiers = EventModifiers::fromCGEventFlags(event.flags());
  if (button == 0 || button == 1) return TapVerdict::pass;
  std::optional<InputEvent> result = down ? components_.buttonDown(button, modifiers, event)
                                          : components_.buttonUp(button, modifiers, event);
  if (!result) return TapVerdict::swallow;
  event = *result;
  return TapVerdict::pass;
}

TapVerdict EventTapManager::dragRoute(InputEvent& event) {
  if (!settings_.buttonMappingEnabled()) return TapVerdict::pass;
  return components_.buttonDragged(event) == DispatchComponents::DragResult::consume ? TapVerdict::swallow
                                                                                     : TapVerdict::pass;
}

}  // namespace corvane
