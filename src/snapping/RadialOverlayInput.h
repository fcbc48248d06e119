#pragma once

#include "platform/EventTapService.h"
#include "platform/InputEvent.h"

#include <QPointF>

#include <cstdint>
#include <optional>

class QEvent;

namespace corvane {

// What a radial overlay panel does with one event its monitors see.
enum class RadialInputCommand {
  none,
  cancel,             // close without performing
  perform,            // close and perform the highlighted slice or sector
  cycleCenterAction,  // the dial's hub
  cycleFraction,      // the dial's size fraction, forward when `next`
  updatePointer,      // report the pointer's global position to the manager
};

struct RadialInputDecision {
  RadialInputCommand command = RadialInputCommand::none;
  bool next = false;     // cycleFraction only
  bool swallow = false;  // local events: the panel keeps the event

  friend bool operator==(const RadialInputDecision&, const RadialInputDecision&) = default;
};

// The event tables of the two radial panels. A "local" event is one delivered to the
// panel itself; a "global" one reached another application past the engine's tap.
namespace RadialOverlayInput {

constexpr uint16_t kEscapeKey = 53;
constexpr uint16_t kReturnKey = 36;
constexpr uint16_t kSpaceKey = 49;
constexpr uint16_t kTabKey = 48;

constexpr uint64_t kDialGlobalMask =
    eventMaskBit(EventType::leftMouseUp) | eventMaskBit(EventType::rightMouseUp) |
    eventMaskBit(EventType::mouseMoved) | eventMaskBit(EventType::leftMouseDragged) |
    eventMaskBit(EventType::rightMouseDragged) | eventMaskBit(EventType::scrollWheel) |
    eventMaskBit(EventType::otherMouseUp) | eventMaskBit(EventType::otherMouseDragged);
constexpr uint64_t kDialLocalMask =
    kDialGlobalMask | eventMaskBit(EventType::rightMouseDown) | eventMaskBit(EventType::keyDown);
constexpr uint64_t kMenuGlobalMask =
    eventMaskBit(EventType::leftMouseUp) | eventMaskBit(EventType::mouseMoved) |
    eventMaskBit(EventType::leftMouseDragged) | eventMaskBit(EventType::otherMouseUp) |
    eventMaskBit(EventType::otherMouseDragged);
constexpr uint64_t kMenuLocalMask = kMenuGlobalMask | eventMaskBit(EventType::keyDown);

// The vertical wheel delta whose sign picks the fraction direction: the line delta,
// else (a line delta of 0) the pixel delta.
double wheelDelta(const InputEvent& event);

RadialInputDecision dialLocal(const InputEvent& event);
RadialInputDecision dialGlobal(const InputEvent& event);
RadialInputDecision menuLocal(const InputEvent& event);
RadialInputDecision menuGlobal(const InputEvent& event);

// A key, mouse-button, pointer-move or wheel event of a widget as an input event at
// `location` (global space); absent for any other event.
std::optional<InputEvent> fromQtEvent(const QEvent& event, QPointF location);

}  // namespace RadialOverlayInput

}  // namespace corvane
