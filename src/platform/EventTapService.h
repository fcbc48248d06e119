#pragma once

#include "platform/EventTapLocation.h"
#include "platform/InputEvent.h"

#include <QPointF>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace corvane {

enum class TapPlacement { headInsert, tailAppend };
enum class TapOptions { active, listenOnly };  // listen-only taps can neither change nor drop events
// defer: only from a call on the thread that reads input (EventTap::setInputThreadTypes): nothing
// of the event was acted on there, and it is to be asked again on the main thread.
enum class TapVerdict { pass, swallow, defer };

// The mask bit of one event type (types from 64 on have none).
constexpr uint64_t eventMaskBit(EventType type) {
  const auto n = static_cast<uint32_t>(type);
  return n < 64 ? (uint64_t(1) << n) : 0;
}

// Called on the main thread for every tapped event (or, for the types the tap
// takes on the input thread, there), and for the two
// notifications that the system disabled the tap (types tapDisabledByTimeout
// and tapDisabledByUserInput, whose verdict is ignored). The callback may
// change the event in place, which replaces it; swallow drops it.
using TapCallback = std::function<TapVerdict(EventType type, InputEvent& event)>;

// One installed tap.
class EventTap {
 public:
  virtual ~EventTap() = default;
  // Callable from any thread and async-signal-safe, so a crash handler can
  // give input back before the process dies.
  virtual void setEnabled(bool enabled) = 0;
  virtual bool isEnabled() const = 0;
  virtual bool isValid() const = 0;
  // Disabled by the system for a time-out and not enabled again since: its owner is told (on the
  // main thread, however late that thread gets to it) and enables it again or takes it down.
  // Any thread.
  virtual bool isTimedOut() const { return false; }
  // Removes the tap for good: no further callbacks. Main thread.
  virtual void invalidate() = 0;
  // The event types the tap lets through unchanged in its present state: the system may pass
  // them on at once and hand them to the callback afterwards (its verdict then counts for
  // nothing). The owner sets it whenever its state changes, on the thread that calls the
  // callback; 0, the default, holds every event for the verdict.
  virtual void setObservedOnlyTypes(uint64_t mask) { (void)mask; }
  // The event types whose callback the owner takes on the thread that reads input, where the
  // system reads it on a thread of its own, so that they never wait for the main thread. Such a
  // call may answer defer. Honoured while this is the only enabled active tap; 0, the default,
  // keeps every call on the main thread. Main thread.
  virtual void setInputThreadTypes(uint64_t mask) { (void)mask; }
};

// Taps on the input stream, and global monitors that watch what reaches other
// applications. Main thread.
class EventTapService {
 public:
  using MonitorId = uint64_t;
  virtual ~EventTapService() = default;

  // A new tap, disabled until enabled; null when the system refuses it.
  virtual std::shared_ptr<EventTap> createTap(EventTapLocation location, TapPlacement placement,
                                              TapOptions options, uint64_t eventMask,
                                              TapCallback callback) = 0;
  // Whether the system accepts a tap from this process right now: a
  // listen-only tap with an empty mask, made and removed at once.
  virtual bool probe() = 0;

  // A monitor sees the events of its mask after every tap has acted on them:
  // never an event a tap swallowed, and a replaced event as replaced. It cannot
  // change them. Returns 0 when the system refuses the monitor.
  virtual MonitorId addGlobalMonitor(uint64_t eventMask, std::function<void(const InputEvent&)> handler) = 0;
  virtual void removeGlobalMonitor(MonitorId id) = 0;

  // Whether the active taps need key presses they can change or drop (a
  // keyboard feature is on). Where the system has to take keyboards away from
  // the desktop for that, it does so only while this is set; otherwise key
  // presses only reach listen-only taps and monitors. Main thread.
  virtual void setKeyCaptureWanted(bool wanted) = 0;
  // An overlay whose keys the active taps answer takes the keyboards too while it is shown:
  // each claim (true) is undone by one release (false). Main thread.
  virtual void claimKeyCapture(bool claim) { (void)claim; }

  // Where the taps have the pointer while they hold its motion back (a held-button menu): the
  // window system's pointer, and so the position of the events Qt delivers, stands still then.
  // None while the window system's position holds. Any thread.
  virtual std::optional<QPointF> heldPointerPosition() const { return std::nullopt; }

  // Any thread. Holds the presses that come from now on, each with everything read after it,
  // until releasePresses() of this hold or a later one, and at most a moment: an overlay that takes
  // clicks holds them from the moment it is decided closed until its window has left the screen,
  // so that a click right after it reaches the window below. Where the system cannot hold input
  // nothing waits; the ticket is then 0.
  virtual uint64_t holdPresses() { return 0; }
  // Any thread.
  virtual void releasePresses(uint64_t hold) { (void)hold; }
};

}  // namespace corvane
