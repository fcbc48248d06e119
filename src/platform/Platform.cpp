/*
 * Looks for an installed override on each call and otherwise falls back to a default built once.
 */
#include "platform/Platform.h"

#include "platform/linux/LinuxPlatform.h"
#include "platform/sim/SimPlatform.h"

#include <atomic>

namespace corvane {

namespace {
std::atomic<Platform*> overridePlatform{nullptr};

Platform& defaultPlatform() {
  // Never deleted, so references to it stay valid during static destruction.
  static Platform* platform = []() -> Platform* {
    if (qEnvironmentVariableIntValue("CORVANE_SIMULATED") == 1) return new SimPlatform();
    return new LinuxPlatform();
  }();
  return *platform;
}
}  // namespace

Platform& Platform::current() {
  if (Platform* p = overridePlatform.load(std::memory_order_acquire)) return *p;
  return defaultPlatform();
}

// Pairs with the acquire load in current().
void Platform::setCurrent(Platform* platform) { overridePlatform.store(platform, std::memory_order_release); }

}  // namespace corvane
