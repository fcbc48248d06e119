#include "platform/linux/LinuxEventTapService.h"

#include "platform/PointerPositionSource.h"
#include "platform/linux/LinuxInputIdle.h"
#include "platform/linux/input/EvdevInputReader.h"
#include "platform/linux/input/InputDeviceDiscovery.h"
#include "platform/linux/input/InputPolicy.h"
#include "platform/linux/input/LinuxEventTap.h"
#include "platform/linux/input/PointerHoldTracker.h"
#include "platform/linux/input/TapDispatchQueue.h"
#include "platform/linux/input/VirtualInputDevices.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace corvane {

LinuxEventTapService::LinuxEventTapService(VirtualInputDevices& output, LinuxInputIdle& idle,
                                           const PointerPositionSource* position,
                                           std::chrono::steady_clock::duration deadline,
                                           std::chrono::steady_clock::duration pressHoldLimit)
    : output_(output),
      idle_(idle),
      hold_(std::make_unique<PointerHoldTracker>(position)),
      deadline_(deadline),
      pressHoldLimit_(pressHoldLimit),
      policy_(std::make_shared<InputPolicy>()) {
  taps_.reserve(8);
  monitors_.reserve(8);
}

LinuxEventTapService::~LinuxEventTapService() {
  // The thread first (it stops waiting on the queue and lets go of the grabs), then what it used.
  reader_.reset();
  retired_.clear();
  // A tap its owner keeps must not call back into a service that is gone.
  for (const auto& weak : taps_)
    if (const auto tap = weak.lock()) tap->setOnObservedOnlyChanged({});
  for (auto& [tap, placement] : pending_) tap->setOnObservedOnlyChanged({});
  queue_.reset();
  policy_->releaseGrabsNow();
}

void LinuxEventTapService::startReading() {
  if (reader_) return;
  queue_ = std::make_unique<TapDispatchQueue>(
      [this](InputEvent& event, TapDispatchQueue::Mode mode) { return deliver(event, mode); },
                                              [this] { tapsTimedOut(); });
  reader_ = std::make_unique<EvdevInputReader>(EvdevInputReader::Parts{
      *policy_, *queue_, output_, idle_, deadline_, pressHoldLimit_, hold_.get(), this});
}

std::shared_ptr<EventTap> LinuxEventTapService::createTap(EventTapLocation, TapPlacement placement,
                                                          TapOptions options, uint64_t eventMask,
                                                          TapCallback callback) {
  // An active tap passes on what it lets through: without the virtual devices it could only drop input.
  if (options == TapOptions::active && !output_.open()) return nullptr;
  auto tap = std::make_shared<LinuxEventTap>(policy_, options, eventMask, std::move(callback));
  tap->setOnObservedOnlyChanged([this] { tapMasksChanged(); });
  if (delivering_ > 0) {
    // A callback made it: the list holds still until the event is delivered.
    pending_.emplace_back(tap, placement);
    return tap;
  }
  place(tap, placement);
  return tap;
}

void LinuxEventTapService::place(const std::shared_ptr<LinuxEventTap>& tap, TapPlacement placement) {
  std::erase_if(taps_, [](const auto& weak) {
    const auto t = weak.lock();
    return !t || !t->isValid();
  });
  if (placement == TapPlacement::headInsert)
    taps_.insert(taps_.begin(), tap);
  else
    taps_.push_back(tap);
  updateMasks();
  startReading();
}

bool LinuxEventTapService::probe() {
  if (!output_.isOpen()) {
    const int fd = ::open(output_.uinputPath().c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
  }
  // The mice the input thread reads are open already; a node that appeared a moment ago may not
  // have its final permissions yet and never counts against the access.
  if (reader_) return reader_->canReadPointers();
  InputDeviceDiscovery discovery;
  if (!discovery.isValid()) return false;
  bool anyPointer = false;
  for (const InputDeviceInfo& device : discovery.present()) {
    if (device.kind != InputDeviceInfo::Kind::pointer) continue;
    anyPointer = true;
    const int fd = ::open(device.devnode.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    ::close(fd);
    return true;
  }
  return !anyPointer;
}

EventTapService::MonitorId LinuxEventTapService::addGlobalMonitor(uint64_t eventMask,
                                                                  std::function<void(const InputEvent&)> handler) {
  startReading();
  // Without a mouse it can read, a monitor would see nothing and measure nothing.
  const std::vector<InputDeviceInfo> read = reader_->devices();
  if (std::none_of(read.begin(), read.end(),
                   [](const InputDeviceInfo& d) { return d.kind == InputDeviceInfo::Kind::pointer; }))
    return 0;
  const MonitorId id = nextMonitorId_++;
  monitors_.push_back({id, eventMask, std::move(handler), false});
  updateMasks();
  return id;
}

void LinuxEventTapService::removeGlobalMonitor(MonitorId id) {
  for (Monitor& monitor : monitors_)
    if (monitor.id == id) monitor.removed = true;
  if (delivering_ == 0) std::erase_if(monitors_, [](const Monitor& m) { return m.removed; });
  updateMasks();
}

void LinuxEventTapService::setKeyCaptureWanted(bool wanted) {
  if (policy_->keyboardsWanted.exchange(wanted) != wanted) policy_->wake();
}

void LinuxEventTapService::claimKeyCapture(bool claim) {
  policy_->keyboardClaims.fetch_add(claim ? 1 : -1, std::memory_order_acq_rel);
  policy_->wake();
}

uint64_t LinuxEventTapService::holdPresses() {
  return policy_->pressHoldsBegun.fetch_add(1, std::memory_order_acq_rel) + 1;
}

void LinuxEventTapService::releasePresses(uint64_t hold) {
  uint64_t released = policy_->pressHoldsReleased.load(std::memory_order_acquire);
  while (released < hold)
    if (policy_->pressHoldsReleased.compare_exchange_weak(released, hold, std::memory_order_acq_rel)) {
      // What waits goes on now, not at the input thread's next wake-up.
      policy_->wake();
      return;
    }
}

namespace {
// Set while the input thread runs a tap's callback.
thread_local bool deciding = false;
}  // namespace

void LinuxEventTapService::updateMasks() {
  std::lock_guard lock(masksMutex_);
  uint64_t active = 0, watched = 0, observed = ~uint64_t(0);
  int actives = 0;
  std::shared_ptr<LinuxEventTap> single;
  for (const auto& weak : taps_)
    if (const auto tap = weak.lock(); tap && tap->isValid()) {
      (tap->options() == TapOptions::active ? active : watched) |= tap->mask();
      if (tap->options() == TapOptions::active) {
        observed &= tap->observedOnlyTypes() | ~tap->mask();
        ++actives;
        single = tap;
      }
    }
  for (const Monitor& monitor : monitors_)
    if (!monitor.removed) watched |= monitor.mask;
  // Only one active tap decides on the input thread: another would see its events out of turn.
  if (actives != 1 || single->inputThreadTypes() == 0) single.reset();
  const uint64_t here = single ? single->inputThreadTypes() & single->mask() : 0;
  // A type decided on the input thread is never handed over afterwards instead: deciding it there
  // costs no more, and keeps it in turn with the tap's other decisions. Narrowed before the active
  // mask widens, so a new tap's types are never taken as observed or decided on the input thread.
  policy_->observedMask.store(observed & active & ~here, std::memory_order_release);
  policy_->inputThreadMask.store(here, std::memory_order_release);
  if (single != inputThreadTap_) {
    inputThreadTapRaw_.store(single.get(), std::memory_order_seq_cst);
    if (inputThreadTap_) retired_.push_back(std::move(inputThreadTap_));
    inputThreadTap_ = std::move(single);
  }
  // Either the input thread is in no frame now, or any frame it begins from here on reads the new tap.
  if (!retired_.empty() && !inFrame_.load(std::memory_order_seq_cst)) retired_.clear();
  policy_->activeMask.store(active, std::memory_order_release);
  policy_->watchMask.store(watched, std::memory_order_release);
}

void LinuxEventTapService::tapMasksChanged() {
  // The input thread's tap changed its state in a callback: the next frame reads it from the tap.
  if (!deciding) updateMasks();
}

void LinuxEventTapService::beginFrame(uint64_t active, uint64_t& observed, uint64_t& here) {
  inFrame_.store(true, std::memory_order_seq_cst);
  frameTap_ = inputThreadTapRaw_.load(std::memory_order_seq_cst);
  if (!frameTap_) return;
  here = frameTap_->inputThreadTypes() & frameTap_->mask();
  observed = frameTap_->observedOnlyTypes() & frameTap_->mask() & active & ~here;
}

void LinuxEventTapService::endFrame() {
  frameTap_ = nullptr;
  inFrame_.store(false, std::memory_order_release);
}

int LinuxEventTapService::decide(std::span<InputEvent> events, std::span<TapVerdict> verdicts) {
  LinuxEventTap* tap = frameTap_;
  // Disabled or gone meanwhile: the main thread's path knows what to do.
  if (!tap || !tap->isValid() || !tap->isEnabled()) return 0;
  deciding = true;
  int decided = 0;
  for (; decided < int(events.size()); ++decided) {
    InputEvent& event = events[size_t(decided)];
    const uint64_t bit = eventMaskBit(event.type());
    TapVerdict verdict = TapVerdict::pass;
    if (tap->mask() & bit) verdict = tap->callOnInputThread(event.type(), event);
    if (verdict == TapVerdict::defer) break;
    verdicts[size_t(decided)] = verdict;
  }
  deciding = false;
  return decided;
}

TapVerdict LinuxEventTapService::deliver(InputEvent& event, TapDispatchQueue::Mode mode) {
  const bool answer = mode == TapDispatchQueue::Mode::answer;
  const bool observed = mode == TapDispatchQueue::Mode::observe;
  const EventType type = event.type();
  // The input thread gave the event its position.
  const uint64_t bit = eventMaskBit(type);
  TapVerdict verdict = TapVerdict::pass;
  ++delivering_;
  for (size_t i = 0; i < taps_.size(); ++i) {
    const auto tap = taps_[i].lock();
    if (!tap || !tap->isValid() || !tap->isEnabled() || !(tap->mask() & bit)) continue;
    if (tap->options() == TapOptions::listenOnly || !answer) {
      // Listen-only taps see a copy; active taps see one of input already passed on, and none
      // of input they could never change.
      if (tap->options() == TapOptions::active && !observed) continue;
      InputEvent copy = event;
      tap->call(type, copy);
      continue;
    }
    if (tap->call(type, event) == TapVerdict::swallow) {
      verdict = TapVerdict::swallow;
      break;
    }
  }
  if (verdict == TapVerdict::pass) {
    const uint64_t outBit = eventMaskBit(event.type());
    const MonitorId last = nextMonitorId_;
    for (size_t i = 0; i < monitors_.size(); ++i) {
      Monitor& monitor = monitors_[i];
      if (monitor.id < last && !monitor.removed && (monitor.mask & outBit)) monitor.handler(event);
    }
  }
  if (--delivering_ == 0) {
    std::erase_if(monitors_, [](const Monitor& m) { return m.removed; });
    for (auto& [tap, placement] : pending_) place(tap, placement);
    pending_.clear();
  }
  return verdict;
}

std::optional<QPointF> LinuxEventTapService::heldPointerPosition() const {
  return hold_->heldPosition();
}

void LinuxEventTapService::setScreens(std::vector<QRectF> screens) {
  hold_->setScreens(std::move(screens));
}

void LinuxEventTapService::tapsTimedOut() {
  // As the window server does: the taps are disabled, then told.
  std::vector<std::shared_ptr<LinuxEventTap>> told;
  for (const auto& weak : taps_) {
    const auto tap = weak.lock();
    if (!tap || !tap->isValid() || tap->options() != TapOptions::active) continue;
    if (!tap->isSwitchedOn()) continue;
    tap->disableForTimeOut();
    told.push_back(tap);
  }
  policy_->timedOut.store(false, std::memory_order_release);
  policy_->wake();
  for (const auto& tap : told) {
    InputEvent note(EventType::tapDisabledByTimeout);
    tap->call(EventType::tapDisabledByTimeout, note);
  }
}

}  // namespace corvane
