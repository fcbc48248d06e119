#pragma once

#include "platform/EventPoster.h"

namespace corvane {

// This build has no virtual-input-device backend that would translate and
// inject events, so posted events are dropped. The pointer location is read
// from the window system on the main thread.
class LinuxEventPoster : public EventPoster {
 public:
  void post(const InputEvent&, EventTapLocation) override {}
  void postToProcess(int32_t, const InputEvent&) override {}
  std::optional<QPointF> pointerLocation() const override;
};

}  // namespace corvane
