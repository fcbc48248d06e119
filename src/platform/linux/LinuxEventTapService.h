#pragma once

#include "platform/EventTapService.h"

namespace corvane {

// This build has no input-device backend (reading the event devices and
// re-injecting through the virtual device), so the system refuses every tap
// and monitor and the engine stays on native input.
class LinuxEventTapService : public EventTapService {
 public:
  std::shared_ptr<EventTap> createTap(EventTapLocation, TapPlacement, TapOptions, uint64_t,
                                      TapCallback) override {
    return nullptr;
  }
  bool probe() override { return false; }
  MonitorId addGlobalMonitor(uint64_t, std::function<void(const InputEvent&)>) override { return 0; }
  void removeGlobalMonitor(MonitorId) override {}
};

}  // namespace corvane
