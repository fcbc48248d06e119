#pragma once

#include "platform/EventTapLocation.h"
#include "platform/InputEvent.h"

#include <QPointF>

#include <cstdint>
#include <optional>

namespace corvane {

// Posts synthetic input events. Callable from any thread.
class EventPoster {
 public:
  virtual ~EventPoster() = default;

  virtual void post(const InputEvent& event, EventTapLocation location) = 0;
  // Delivers the event to one process only.
  virtual void postToProcess(int32_t pid, const InputEvent& event) = 0;
  // The pointer's current location in the global desktop coordinates of Displays,
  // absent when it cannot be read.
  virtual std::optional<QPointF> pointerLocation() const = 0;
};

}  // namespace corvane
