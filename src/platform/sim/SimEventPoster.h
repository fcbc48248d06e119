#pragma once

#include "platform/EventPoster.h"
#include "platform/sim/SimClock.h"
#include "platform/sim/SimDesktop.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

namespace corvane {

// An event posted on the simulated desktop, with its virtual time.
struct PostedEvent {
  double time = 0;
  InputEvent event;
  EventTapLocation location = EventTapLocation::hid;
  std::optional<int32_t> pid;  // set for events posted to one process
};

// Records every posted event, in order, with its virtual time. The pointer is
// the simulated desktop's. Thread-safe.
class SimEventPoster : public EventPoster {
 public:
  SimEventPoster(SimClock& clock, SimDesktop& desktop) : clock_(clock), desktop_(desktop) {}

  void post(const InputEvent& event, EventTapLocation location) override;
  void postToProcess(int32_t pid, const InputEvent& event) override;
  std::optional<QPointF> pointerLocation() const override;

  // No pointer location can be read (as when no event can be created).
  void setPointerAvailable(bool available) { pointerAvailable_.store(available); }

  std::vector<PostedEvent> posted() const;
  size_t count() const;
  void clear();
  // Room for this many records, so that recording does not allocate.
  void reserve(size_t events);

 private:
  SimClock& clock_;
  SimDesktop& desktop_;
  std::atomic<bool> pointerAvailable_{true};
  mutable std::mutex mutex_;
  std::vector<PostedEvent> posted_;
};

}  // namespace corvane
