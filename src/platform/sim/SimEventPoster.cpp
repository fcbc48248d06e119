/*
 * Stores posted events in a list for tests to read and answers pointer queries from the desktop.
 * Posting a mouse event does not move that pointer.
 */
#include "platform/sim/SimEventPoster.h"

namespace corvane {

void SimEventPoster::post(const InputEvent& event, EventTapLocation location) {
  const double now = clock_.now();
  std::lock_guard lock(mutex_);
  posted_.push_back({now, event, location, std::nullopt});
}

void SimEventPoster::postToProcess(int32_t pid, const InputEvent& event) {
  const double now = clock_.now();
  std::lock_guard lock(mutex_);
  // The location is only a filler here; a set pid is what tells these records from those of
  // post().
  posted_.push_back({now, event, EventTapLocation::hid, pid});
}

std::optional<QPointF> SimEventPoster::pointerLocation() const {
  if (!pointerAvailable_.load()) return std::nullopt;
  return desktop_.pointer();
}

std::vector<PostedEvent> SimEventPoster::posted() const {
  std::lock_guard lock(mutex_);
  return posted_;
}

size_t SimEventPoster::count() const {
  std::lock_guard lock(mutex_);
  return posted_.size();
}

void SimEventPoster::clear() {
  std::lock_guard lock(mutex_);
  // Clearing a vector keeps its capacity, so room made by reserve() remains.
  posted_.clear();
}

void SimEventPoster::reserve(size_t events) {
  std::lock_guard lock(mutex_);
  posted_.reserve(events);
}

}  // namespace corvane
