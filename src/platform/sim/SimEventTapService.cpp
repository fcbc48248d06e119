/*
 * Runs each scripted event through the taps and then the monitors, all inside the call to
 * deliver(). Taps are held weakly, so one lives only as long as somebody keeps the pointer from
 * createTap(), and it starts disabled. Callbacks may call back into the service: delivering_
 * counts nested deliveries, and while it is above zero new taps and monitor removals are set
 * aside, to be applied when the outermost delivery ends.
 */
#include "platform/sim/SimEventTapService.h"

#include <algorithm>

namespace corvane {

namespace {
bool isPointerEvent(EventType type) {
  switch (type) {
    case EventType::leftMouseDown:
    case EventType::leftMouseUp:
    case EventType::rightMouseDown:
    case EventType::rightMouseUp:
    case EventType::mouseMoved:
    case EventType::leftMouseDragged:
    case EventType::rightMouseDragged:
    case EventType::otherMouseDown:
    case EventType::otherMouseUp:
    case EventType::otherMouseDragged:
      return true;
    default:
      return false;
  }
}
}  // namespace

std::shared_ptr<EventTap> SimEventTapService::createTap(EventTapLocation location, TapPlacement placement,
                                                        TapOptions options, uint64_t eventMask,
                                                        TapCallback callback) {
  ++creates_;
  if (!accepts()) {
    ++refused_;
    return nullptr;
  }
  auto tap = std::make_shared<SimEventTap>(nextTapId_++, location, placement, options, eventMask,
                                           std::move(callback));
  last_ = tap;
  // A head insert during a delivery would shift the list under deliver()'s index: with A B and A
  // running at index 0, adding N gives N A B, and index 1 would call A again.
  if (delivering_ > 0)
    pending_.emplace_back(tap, placement);
  else
    place(tap, placement);
  return tap;
}

void SimEventTapService::place(const std::shared_ptr<SimEventTap>& tap, TapPlacement placement) {
  std::erase_if(taps_, [](const auto& weak) { return weak.expired(); });
  if (placement == TapPlacement::headInsert)
    taps_.insert(taps_.begin(), tap);
  else
    taps_.push_back(tap);
}

void SimEventTapService::releasePresses(uint64_t hold) {
  // Raises the released mark to this hold and never lowers it. With 3 holds begun, releasing 2
  // leaves a hold on, since 2 < 3; a late release of 1 changes nothing; releasing 3 ends the
  // holding and runs the callback. A failed exchange reloads the mark, so the loop compares again.
  uint64_t released = pressHoldsReleased_.load();
  while (released < hold && !pressHoldsReleased_.compare_exchange_weak(released, hold))
    ;
  if (!holdsPresses() && onPressesReleased_) onPressesReleased_();
}

bool SimEventTapService::probe() {
  ++probes_;
  // Applies the same test as createTap() but makes no tap and leaves its counts alone.
  return accepts();
}

EventTapService::MonitorId SimEventTapService::addGlobalMonitor(
    uint64_t eventMask, std::function<void(const InputEvent&)> handler) {
  // Real ids start at 1, so 0 can stand for a refusal.
  if (refusesMonitors_) return 0;
  const MonitorId id = nextMonitorId_++;
  monitors_.emplace(id, Monitor{eventMask, std::move(handler), false});
  return id;
}

void SimEventTapService::removeGlobalMonitor(MonitorId id) {
  auto it = monitors_.find(id);
  if (it == monitors_.end()) return;
  if (delivering_ > 0)
    it->second.removed = true;  // deliver() is walking the map
  else
    monitors_.erase(it);
}

std::vector<std::shared_ptr<SimEventTap>> SimEventTapService::taps() const {
  std::vector<std::shared_ptr<SimEventTap>> live;
  for (const auto& weak : taps_)
    if (auto tap = weak.lock(); tap && tap->isValid()) live.push_back(tap);
  return live;
}

TapDelivery SimEventTapService::deliver(const InputEvent& event) {
  // Nothing here allocates, so benchmarks of the engine's callback can drive it.
  const EventType type = event.type();
  // Done before any tap runs, so a swallowed event still moves the pointer and counts as input.
  // Other event types leave the pointer where it is.
  if (isPointerEvent(type)) desktop_.setPointer(event.location());
  idle_.noteEvent(type);

  TapDelivery result;
  result.event = event;
  const uint64_t bit = eventMaskBit(type);
  ++delivering_;
  // Taps made by a callback wait in pending_ until this delivery ends, so the list holds still.
  for (size_t i = 0; i < taps_.size(); ++i) {
    // The locked pointer keeps the tap alive through its callback, even if the callback drops the
    // last outside reference.
    const auto tap = taps_[i].lock();
    if (!tap || !tap->isValid() || !tap->isEnabled() || tap->isSilenced() || !(tap->mask() & bit)) continue;
    ++result.tapsCalled;
    if (tap->options() == TapOptions::listenOnly) {
      // A listen-only tap gets a copy and its verdict is ignored, so it can neither change nor
      // stop the event.
      InputEvent copy = result.event;
      tap->callback_(type, copy);
      continue;
    }
    if (tap->callback_(type, result.event) == TapVerdict::swallow) {
      result.outcome = TapDelivery::Outcome::swallowed;
      // Drops the changes earlier taps made, so the result carries the original event.
      result.event = event;
      break;
    }
  }
  if (!result.swallowed()) {
    // Judged by comparison with the original, so changes that a later tap undoes count as passed.
    result.outcome = result.event == event ? TapDelivery::Outcome::passed : TapDelivery::Outcome::replaced;
    // Monitors added by a handler start with the next event; removed ones are only marked.
    const MonitorId last = nextMonitorId_;
    // Monitors are matched on the type the taps left, while every tap was matched on the original
    // type.
    const uint64_t outBit = eventMaskBit(result.event.type());
    for (auto& [id, monitor] : monitors_)
      if (id < last && !monitor.removed && (monitor.mask & outBit)) monitor.handler(result.event);
  }
  if (--delivering_ == 0) {
    std::erase_if(monitors_, [](const auto& entry) { return entry.second.removed; });
    // Tried in the order of creation, so of two taps waiting for the head, the later one ends up
    // in front.
    for (auto& [weak, placement] : pending_)
      if (auto tap = weak.lock()) place(tap, placement);
    pending_.clear();
  }
  return result;
}

void SimEventTapService::notify(EventTap& tap, EventType type) {
  auto* sim = dynamic_cast<SimEventTap*>(&tap);
  if (!sim || !sim->isValid()) return;
  // Disabled before the callback runs, so that a callback which enables the tap again has the last
  // word. Storing the flag directly leaves disableCount() unchanged.
  sim->enabled_.store(false);
  InputEvent note(type);
  sim->callback_(type, note);
}

void SimEventTapService::timeOut(EventTap& tap, bool told) {
  auto* sim = dynamic_cast<SimEventTap*>(&tap);
  if (!sim || !sim->isValid()) return;
  // Stays set until setEnabled(true) clears it.
  sim->timedOut_.store(true);
  sim->enabled_.store(false);
  if (told) tellTimedOut(tap);
}

void SimEventTapService::tellTimedOut(EventTap& tap) {
  notify(tap, EventType::tapDisabledByTimeout);
}

void SimEventTapService::disableByUserInput(EventTap& tap) {
  notify(tap, EventType::tapDisabledByUserInput);
}

}  // namespace corvane
