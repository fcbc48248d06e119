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
  std::erase_if(taps_, [](const auto& weak) { return weak.expired(); });
  if (placement == TapPlacement::headInsert)
    taps_.insert(taps_.begin(), tap);
  else
    taps_.push_back(tap);
  last_ = tap;
  return tap;
}

bool SimEventTapService::probe() {
  ++probes_;
  return accepts();
}

EventTapService::MonitorId SimEventTapService::addGlobalMonitor(
    uint64_t eventMask, std::function<void(const InputEvent&)> handler) {
  if (refusesMonitors_) return 0;
  const MonitorId id = nextMonitorId_++;
  monitors_.emplace(id, std::make_pair(eventMask, std::move(handler)));
  return id;
}

void SimEventTapService::removeGlobalMonitor(MonitorId id) {
  monitors_.erase(id);
}

std::vector<std::shared_ptr<SimEventTap>> SimEventTapService::taps() const {
  std::vector<std::shared_ptr<SimEventTap>> live;
  for (const auto& weak : taps_)
    if (auto tap = weak.lock(); tap && tap->isValid()) live.push_back(tap);
  return live;
}

TapDelivery SimEventTapService::deliver(const InputEvent& event) {
  const EventType type = event.type();
  if (isPointerEvent(type)) desktop_.setPointer(event.location());
  idle_.noteEvent(type);

  TapDelivery result;
  result.event = event;
  const uint64_t bit = eventMaskBit(type);
  for (const auto& tap : taps()) {
    if (!tap->isEnabled() || tap->isSilenced() || !(tap->mask() & bit)) continue;
    ++result.tapsCalled;
    if (tap->options() == TapOptions::listenOnly) {
      InputEvent copy = result.event;
      tap->callback_(type, copy);
      continue;
    }
    if (tap->callback_(type, result.event) == TapVerdict::swallow) {
      result.outcome = TapDelivery::Outcome::swallowed;
      result.event = event;
      return result;
    }
  }
  result.outcome = result.event == event ? TapDelivery::Outcome::passed : TapDelivery::Outcome::replaced;
  // Copy first: a handler may remove monitors (an overlay that closes).
  const auto monitors = monitors_;
  for (const auto& [id, entry] : monitors)
    if ((entry.first & eventMaskBit(result.event.type())) && monitors_.count(id)) entry.second(result.event);
  return result;
}

void SimEventTapService::notify(EventTap& tap, EventType type) {
  auto* sim = dynamic_cast<SimEventTap*>(&tap);
  if (!sim || !sim->isValid()) return;
  sim->enabled_.store(false);
  InputEvent note(type);
  sim->callback_(type, note);
}

void SimEventTapService::timeOut(EventTap& tap) {
  notify(tap, EventType::tapDisabledByTimeout);
}

void SimEventTapService::disableByUserInput(EventTap& tap) {
  notify(tap, EventType::tapDisabledByUserInput);
}

}  // namespace corvane
