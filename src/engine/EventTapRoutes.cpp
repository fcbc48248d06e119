// The dispatcher's stages that hand events to the gesture manager, the radial
// window dial, the drop shelf, edge snapping and the keypad and function keys.
#include "engine/DispatchComponents.h"
#include "engine/EngineServices.h"
#include "engine/EventTapManager.h"
#include "engine/FrontmostApplication.h"
#include "model/FunctionKeyMapping.h"
#include "model/SettingsStore.h"
#include "platform/Workspace.h"

namespace corvane {

namespace {
bool isRightButtonEvent(EventType type) {
  return type == EventType::rightMouseDown || type == EventType::rightMouseUp ||
         type == EventType::rightMouseDragged;
}
bool isOtherButtonEvent(EventType type) {
  return type == EventType::otherMouseDown || type == EventType::otherMouseUp ||
         type == EventType::otherMouseDragged;
}
}  // namespace

bool EventTapManager::gestureStage(EventType type, const InputEvent& event, TapVerdict& verdict) {
  const bool right = isRightButtonEvent(type);
  if (!settings_.gesturesEnabled()) {
    // Right clicks are never mapped, dial-driven or snapped.
    verdict = TapVerdict::pass;
    return right;
  }
  const GestureTriggerButton trigger = settings_.gestureTriggerButton();
  if (right) {
    verdict = trigger != GestureTriggerButton::rightClick || components_.gestureEvent(type, event)
                  ? TapVerdict::pass
                  : TapVerdict::swallow;
    return true;
  }
  if (trigger != GestureTriggerButton::rightClick && isOtherButtonEvent(type) &&
      event.integerField(EventField::mouseEventButtonNumber) == buttonNumber(trigger)) {
    // A press the gesture manager lets through goes on to the button routes unchanged.
    if (!components_.gestureEvent(type, event)) {
      verdict = TapVerdict::swallow;
      return true;
    }
  }
  return false;
}

bool EventTapManager::dialStage(EventType type, const InputEvent& event, TapVerdict& verdict) {
  if (!services_.windowDial || !services_.windowDial->isOpen()) return false;
  if (type == EventType::leftMouseDown) {
    // The whole click is the dial's; its release decides.
    verdict = TapVerdict::swallow;
    return true;
  }
  if (type == EventType::leftMouseDragged) {
    services_.windowDial->updateCursorPosition(event.location());
    verdict = TapVerdict::swallow;
    return true;
  }
  if (type == EventType::leftMouseUp) {
    services_.windowDial->dismiss(true);
    verdict = TapVerdict::swallow;
    return true;
  }
  return false;
}

void EventTapManager::releaseSnap() {
  if (!services_.edgeSnap) return;
  const std::optional<WindowSnapTarget> zone = services_.edgeSnap->activeSnapZone();
  if (!zone) return;
  services_.edgeSnap->clearActiveSnapZone();
  // The release itself still reaches the application; the window follows in one main-thread task.
  onMain([preview = services_.snapPreview, snap = services_.windowSnap, target = *zone] {
    if (preview) preview->hide();
    if (snap) snap->snapFocusedWindow(target, SnapFraction::half);
  });
}

TapVerdict EventTapManager::keyRoute(const InputEvent& event) {
  // An open overlay's keys reach it here wherever the window system gives it none (Wayland).
  if (services_.windowDial && services_.windowDial->isOpen()) {
    if (services_.windowDial->answerKey(event)) return TapVerdict::swallow;
  } else if (services_.radialMenu && services_.radialMenu->isOpen() &&
             services_.radialMenu->answerKey(event)) {
    return TapVerdict::swallow;
  }
  const auto keyCode = static_cast<uint16_t>(event.integerField(EventField::keyboardEventKeycode));

  if (components_.isMMOKeypadActive(event)) {
    if (const std::optional<int64_t> button = components_.mmoButtonNumber(keyCode)) {
      // Held modifier keys do not change which keypad mapping runs.
      const std::optional<ButtonMapping> mapping =
          components_.findMapping(ButtonEvent{*button, ButtonTrigger::click, EventModifiers()});
      if (mapping && mapping->isEnabled) {
        components_.executeAction(mapping->action);
        return TapVerdict::swallow;
      }
    }
  }

  const std::optional<int> functionKey = FunctionKeyMapping::functionKeyNumber(keyCode);
  if (!functionKey) return TapVerdict::pass;
  // No frontmost application: an empty key, which only the global mappings answer.
  const std::optional<FunctionKeyMapping> mapping = SettingsStore::functionKeyMappingIn(
      *settings_.exceptions.published(), *settings_.functionKeyMappings.published(), settings_.functionKeysEnabled(),
      frontmostApplicationKey(workspace_), *functionKey, EventModifiers::fromCGEventFlags(event.flags()));
  if (!mapping) return TapVerdict::pass;
  switch (mapping->action.kind()) {
    case ButtonAction::Kind::passThrough:
      return TapVerdict::pass;
    case ButtonAction::Kind::doNothing:
      components_.executeAction(mapping->action);
      return TapVerdict::pass;
    case ButtonAction::Kind::keyboardShortcut:
    case ButtonAction::Kind::systemAction:
      components_.executeAction(mapping->action);
      return TapVerdict::swallow;
  }
  return TapVerdict::pass;
}

}  // namespace corvane
