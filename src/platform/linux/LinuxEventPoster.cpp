/*
 * Forwards events to the shared virtual devices and reads the pointer position from an optional
 * source.
 */
#include "platform/linux/LinuxEventPoster.h"

#include "platform/PointerPositionSource.h"
#include "platform/linux/input/VirtualInputDevices.h"

namespace corvane {

void LinuxEventPoster::post(const InputEvent& event, EventTapLocation) {
  // If the devices can't be opened, the event is dropped and the caller isn't told.
  if (!output_.ensureOpen()) return;
  output_.post(event);
}

void LinuxEventPoster::postToProcess(int32_t, const InputEvent& event) {
  post(event, EventTapLocation::hid);
}

std::optional<QPointF> LinuxEventPoster::pointerLocation() const {
  return position_ ? position_->pointerPosition() : std::nullopt;
}

}  // namespace corvane
