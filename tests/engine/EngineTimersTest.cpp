#include "engine/EngineStrand.h"
#include "engine/EngineTimers.h"
#include "platform/sim/SimPlatform.h"

#include <gtest/gtest.h>

#include <future>
#include <vector>

namespace corvane {
namespace {

bool strandHeldElsewhere() {
  return std::async(std::launch::async,
                    [] {
                      std::unique_lock lock(EngineStrand::mutex(), std::try_to_lock);
                      return !lock.owns_lock();
                    })
      .get();
}

// On the simulated desktop the timers fire on its clock, in due order, each under the strand.
TEST(EngineTimersTest, FiresOnTimeOnTheInjectedClockUnderTheStrand) {
  SimPlatform platform;
  EngineTimers timers(platform.makeTimerSource(QStringLiteral("test")));
  std::vector<std::pair<int, double>> fired;
  bool underStrand = true;
  auto arm = [&](double seconds, int i) {
    return timers.after(seconds, [&, i] {
      underStrand = underStrand && strandHeldElsewhere();
      fired.emplace_back(i, platform.clock().now());
    });
  };
  const double start = platform.clock().now();
  arm(0.3, 3);
  arm(0.1, 1);
  const EngineTimers::TimerId cancelled = arm(0.2, 99);
  timers.cancel(cancelled);
  platform.advance(0.099);
  EXPECT_TRUE(fired.empty());
  platform.advance(0.002);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_NEAR(fired[0].second - start, 0.1, 1e-9);
  platform.advance(1);
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_EQ(fired[1].first, 3);
  EXPECT_NEAR(fired[1].second - start, 0.3, 1e-9);
  EXPECT_TRUE(underStrand);
  // A task may arm the next timer.
  timers.after(0.05, [&] { arm(0.05, 4); });
  platform.advance(0.1);
  ASSERT_EQ(fired.size(), 3u);
  EXPECT_EQ(fired[2].first, 4);
}

// Shut down, the timers drop what waits and refuse new ones.
TEST(EngineTimersTest, ShutdownDropsEveryTimer) {
  SimPlatform platform;
  EngineTimers timers(platform.makeTimerSource(QStringLiteral("test")));
  int fired = 0;
  timers.after(0.1, [&] { ++fired; });
  timers.shutdown();
  EXPECT_EQ(timers.after(0.1, [&] { ++fired; }), 0u);
  platform.advance(1);
  EXPECT_EQ(fired, 0);
}

}  // namespace
}  // namespace corvane
