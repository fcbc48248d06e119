#include "model/SettingsStore.h"

#include "platform/sim/SimPlatform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace corvane {
namespace {

// Real threads: the scroll smoother's frame step reads two Doubles while the
// main thread assigns them; each read must see one whole assigned value.
TEST(SettingsStoreThreaded, SmootherReadsAreRaceFree) {
  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore store(defaults, platform);
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!stop.load()) {
      const double brake = store.scrollBrakePoint();
      const double smooth = store.scrollMoreSmooth();
      const bool enabled = store.smoothScrollEnabled();
      if ((brake != 1.0 && brake != 0.25) || (smooth != 0.0 && smooth != 0.75)) ++torn;
      (void)enabled;
    }
  });
  for (int i = 0; i < 20000; ++i) {
    store.scrollBrakePoint.set(i % 2 ? 0.25 : 1.0);
    store.scrollMoreSmooth.set(i % 2 ? 0.75 : 0.0);
    store.smoothScrollEnabled.set(i % 2);
  }
  stop = true;
  reader.join();
  EXPECT_EQ(torn.load(), 0);
}

}  // namespace
}  // namespace corvane
