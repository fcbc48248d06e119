#pragma once

#include "platform/Platform.h"
#include "platform/sim/SimClock.h"
#include "platform/sim/SimMainScheduler.h"
#include "platform/sim/SimSystemInfo.h"
#include "platform/sim/SimTimeline.h"
#include "platform/sim/SimWorkQueue.h"

namespace corvane {

// The simulated desktop: deterministic services that tests script and inspect.
// Time moves only through advance().
class SimPlatform : public Platform {
 public:
  SimPlatform();
  ~SimPlatform() override;

  bool isSimulated() const override { return true; }
  Clock& clock() override { return clock_; }
  MainScheduler& mainScheduler() override { return main_; }
  std::unique_ptr<WorkQueue> makeWorkQueue(const QString& label) override;
  SystemInfo& systemInfo() override { return systemInfo_; }
  SimSystemInfo& simSystemInfo() { return systemInfo_; }

  SimClock& simClock() { return clock_; }
  SimMainScheduler& simMainScheduler() { return main_; }
  SimTimeline& timeline() { return timeline_; }
  // Moves virtual time forward, running every main and queue task that falls due.
  void advance(double seconds) { timeline_.advance(seconds); }
  void runDue() { timeline_.runDue(); }

 private:
  SimClock clock_;
  SimTimeline timeline_{clock_};
  SimMainScheduler main_{timeline_};
  SimSystemInfo systemInfo_;
};

}  // namespace corvane
