#pragma once

#include "platform/EventPoster.h"

namespace corvane {

class PointerPositionSource;
class VirtualInputDevices;

// Posts through the virtual pointer and keyboard (made on first use). Events
// cannot be addressed to one process on Linux, so postToProcess posts to the
// session like post. The pointer location comes from the window system's
// position source where there is one; it is never guessed from motion.
class LinuxEventPoster : public EventPoster {
 public:
  LinuxEventPoster(VirtualInputDevices& output, const PointerPositionSource* position)
      : output_(output), position_(position) {}

  void post(const InputEvent& event, EventTapLocation location) override;
  void postToProcess(int32_t pid, const InputEvent& event) override;
  std::optional<QPointF> pointerLocation() const override;

 private:
  VirtualInputDevices& output_;
  const PointerPositionSource* position_;
};

}  // namespace corvane
