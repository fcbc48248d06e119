#pragma once

#include "platform/EventTapService.h"
#include "platform/sim/SimAccessibilityTrust.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimInputIdle.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <vector>

namespace corvane {

// A tap on the simulated input stream.
class SimEventTap : public EventTap {
 public:
  SimEventTap(uint64_t id, EventTapLocation location, TapPlacement placement, TapOptions options,
              uint64_t mask, TapCallback callback)
      : id_(id),
        location_(location),
        placement_(placement),
        options_(options),
        mask_(mask),
        callback_(std::move(callback)) {}

  void setEnabled(bool enabled) override {
    if (!valid_.load()) return;
    if (enabled) timedOut_.store(false);
    enabled_.store(enabled);
    (enabled ? enables_ : disables_).fetch_add(1);
  }
  bool isEnabled() const override { return enabled_.load(); }
  bool isTimedOut() const override { return timedOut_.load(); }
  bool isValid() const override { return valid_.load(); }
  void invalidate() override {
    valid_.store(false);
    enabled_.store(false);
  }
  // Recorded only: the simulated stream always waits for the verdict, so tests stay in order.
  void setObservedOnlyTypes(uint64_t mask) override { observedOnly_.store(mask); }
  uint64_t observedOnlyTypes() const { return observedOnly_.load(); }

  uint64_t id() const { return id_; }
  EventTapLocation location() const { return location_; }
  TapPlacement placement() const { return placement_; }
  TapOptions options() const { return options_; }
  uint64_t mask() const { return mask_; }
  int enableCount() const { return enables_.load(); }
  int disableCount() const { return disables_.load(); }
  // A silenced tap is never called although it stays enabled (a stalled tap).
  void setSilenced(bool silenced) { silenced_.store(silenced); }
  bool isSilenced() const { return silenced_.load(); }

 private:
  friend class SimEventTapService;
  uint64_t id_;
  EventTapLocation location_;
  TapPlacement placement_;
  TapOptions options_;
  uint64_t mask_;
  TapCallback callback_;
  std::atomic<bool> enabled_{false};
  std::atomic<bool> valid_{true};
  std::atomic<bool> silenced_{false};
  std::atomic<bool> timedOut_{false};
  std::atomic<uint64_t> observedOnly_{0};
  std::atomic<int> enables_{0}, disables_{0};
};

// What became of one event delivered to the simulated input stream.
struct TapDelivery {
  enum class Outcome { passed, swallowed, replaced };
  Outcome outcome = Outcome::passed;
  InputEvent event;  // what applications receive (the original when swallowed)
  int tapsCalled = 0;

  bool passed() const { return outcome == Outcome::passed; }
  bool swallowed() const { return outcome == Outcome::swallowed; }
  bool replaced() const { return outcome == Outcome::replaced; }
};

// The simulated input stream. Scripted events go through every live tap, in
// placement order, by their real callbacks; global monitors see what the taps
// let through. Taps are refused while the process is untrusted or when a test
// says so (the ghost state). Main thread.
class SimEventTapService : public EventTapService {
 public:
  SimEventTapService(SimDesktop& desktop, SimAccessibilityTrust& trust, SimInputIdle& idle)
      : desktop_(desktop), trust_(trust), idle_(idle) {}

  std::shared_ptr<EventTap> createTap(EventTapLocation location, TapPlacement placement, TapOptions options,
                                      uint64_t eventMask, TapCallback callback) override;
  bool probe() override;
  MonitorId addGlobalMonitor(uint64_t eventMask, std::function<void(const InputEvent&)> handler) override;
  void removeGlobalMonitor(MonitorId id) override;
  void setKeyCaptureWanted(bool wanted) override { keyCaptureWanted_ = wanted; }
  bool keyCaptureWanted() const { return keyCaptureWanted_; }
  // Holds are only counted: the simulated stream delivers each event when the test says.
  uint64_t holdPresses() override { return ++pressHoldsBegun_; }
  void releasePresses(uint64_t hold) override;
  // A press would wait now: a hold was begun and not released.
  bool holdsPresses() const { return pressHoldsReleased_ < pressHoldsBegun_; }
  // Runs when a release leaves no hold on (what waited would go on).
  void setOnPressesReleased(std::function<void()> released) { onPressesReleased_ = std::move(released); }

  // Scripting.
  void setRefusesTaps(bool refuses) { refuses_ = refuses; }
  void setRefusesMonitors(bool refuses) { refusesMonitors_ = refuses; }
  // The user's hardware produces an event: it moves the pointer (mouse events),
  // counts for the idle times, then passes the taps and reaches the monitors.
  TapDelivery deliver(const InputEvent& event);
  // The system disables the tap for a slow callback and tells it; or, `told` false, only disables
  // it, and tellTimedOut() tells it later (a main thread that gets to it late).
  void timeOut(EventTap& tap, bool told = true);
  void tellTimedOut(EventTap& tap);
  // The system disables the tap because of user input (or revoked access) and tells it.
  void disableByUserInput(EventTap& tap);

  // Live taps (not invalidated), in the order they see events.
  std::vector<std::shared_ptr<SimEventTap>> taps() const;
  std::shared_ptr<SimEventTap> lastTap() const { return last_.lock(); }
  int createCount() const { return creates_; }
  int refusedCount() const { return refused_; }
  int probeCount() const { return probes_; }
  int monitorCount() const {
    return int(
        std::count_if(monitors_.begin(), monitors_.end(), [](const auto& e) { return !e.second.removed; }));
  }

 private:
  bool accepts() const { return !refuses_ && trust_.isProcessTrusted(); }
  void notify(EventTap& tap, EventType type);
  void place(const std::shared_ptr<SimEventTap>& tap, TapPlacement placement);

  SimDesktop& desktop_;
  SimAccessibilityTrust& trust_;
  SimInputIdle& idle_;
  bool refuses_ = false;
  bool keyCaptureWanted_ = false;
  bool refusesMonitors_ = false;
  uint64_t nextTapId_ = 1;
  MonitorId nextMonitorId_ = 1;
  int creates_ = 0, refused_ = 0, probes_ = 0;
  std::atomic<uint64_t> pressHoldsBegun_{0}, pressHoldsReleased_{0};
  std::function<void()> onPressesReleased_;
  std::vector<std::weak_ptr<SimEventTap>> taps_;
  std::vector<std::pair<std::weak_ptr<SimEventTap>, TapPlacement>> pending_;
  std::weak_ptr<SimEventTap> last_;
  struct Monitor {
    uint64_t mask;
    std::function<void(const InputEvent&)> handler;
    bool removed;
  };
  int delivering_ = 0;
  std::map<MonitorId, Monitor> monitors_;
};

}  // namespace corvane
