/*
 * Tests a poll that checks for a permission on the main scheduler until it is granted or its
 * requesters are gone. The tests run in simulated time: they register requesters with wait, flip
 * trusted, advance the clock and read the counters. The first check that sees the grant ends the
 * polling, calls onTrusted and queues the requesters' callbacks.
 */
#include "engine/PermissionRequestPoll.h"

#include "platform/sim/SimPlatform.h"

#include <gtest/gtest.h>

#include <memory>

namespace corvane {
namespace {

class PermissionRequestPollTest : public ::testing::Test {
 protected:
  SimPlatform sim;
  bool trusted = false;
  int checks = 0;
  int onTrusted = 0;
  // Declared last because its lambdas use the members above. Members are destroyed in reverse
  // order, so the poll also goes before the scheduler it was given.
  PermissionRequestPoll poll{sim.mainScheduler(),
                             [this] {
                               ++checks;
                               return trusted;
                             },
                             [this] { ++onTrusted; }};
};

TEST_F(PermissionRequestPollTest, RepeatedRequestsShareOnePoll) {
  QObject window;
  int granted = 0;
  for (int i = 0; i < 10; ++i) poll.wait(&window, 1.0, [&] { ++granted; });
  EXPECT_TRUE(poll.isPolling());
  EXPECT_EQ(poll.waiterCount(), 1);
  EXPECT_EQ(sim.simMainScheduler().pendingTasks(), 1);
  sim.advance(5);
  EXPECT_EQ(checks, 5) << "one check a second, not ten";

  trusted = true;
  sim.advance(1);
  EXPECT_EQ(onTrusted, 1);
  EXPECT_FALSE(poll.isPolling());
  EXPECT_EQ(granted, 1) << "the newest callback runs once";
  sim.advance(10);
  // Five checks were refused and the sixth saw the grant; ten more seconds add none, because
  // polling has stopped.
  EXPECT_EQ(checks, 6);
}

TEST_F(PermissionRequestPollTest, TheShortestIntervalWinsAndEachRequesterHearsOnce) {
  QObject banner, screen;
  int bannerGranted = 0, screenGranted = 0;
  poll.wait(&banner, 1.0, [&] { ++bannerGranted; });
  poll.wait(&screen, 0.25, [&] { ++screenGranted; });
  EXPECT_DOUBLE_EQ(poll.interval(), 0.25);
  // The same requester asking again with a longer interval keeps its shorter one.
  poll.wait(&screen, 1.0, {});
  EXPECT_DOUBLE_EQ(poll.interval(), 0.25);
  EXPECT_EQ(poll.waiterCount(), 2);
  sim.advance(1);
  EXPECT_EQ(checks, 4);

  trusted = true;
  sim.advance(0.25);
  EXPECT_EQ(onTrusted, 1);
  EXPECT_EQ(bannerGranted, 1);
  // The second request from this screen passed an empty callback. It must not displace the first
  // one, or this count would stay at 0.
  EXPECT_EQ(screenGranted, 1);
  EXPECT_FALSE(poll.isPolling());
}

TEST_F(PermissionRequestPollTest, EndsWithTheRequestersThatAsked) {
  auto banner = std::make_unique<QObject>();
  auto screen = std::make_unique<QObject>();
  int granted = 0;
  poll.wait(banner.get(), 1.0, [&] { ++granted; });
  poll.wait(screen.get(), 0.25, [&] { ++granted; });
  screen.reset();
  EXPECT_TRUE(poll.isPolling());
  EXPECT_DOUBLE_EQ(poll.interval(), 1.0) << "the gone requester's faster pace goes with it";
  banner.reset();
  EXPECT_FALSE(poll.isPolling());
  // The scheduled check has to be cancelled with the last requester, not just left to find nobody
  // waiting.
  EXPECT_EQ(sim.simMainScheduler().pendingTasks(), 0);
  trusted = true;
  sim.advance(5);
  EXPECT_EQ(onTrusted, 0);
  EXPECT_EQ(granted, 0);
}

TEST_F(PermissionRequestPollTest, CallbacksAreQueuedAndNeverRunAfterTheirRequesterIsGone) {
  QObject banner;
  auto screen = std::make_unique<QObject>();
  int screenGranted = 0;
  // The banner's callback, queued first, takes the screen away before the screen's runs.
  poll.wait(&banner, 1.0, [&] { screen.reset(); });
  poll.wait(screen.get(), 1.0, [&] { ++screenGranted; });
  trusted = true;
  sim.advance(1);
  EXPECT_EQ(onTrusted, 1);
  EXPECT_EQ(screen, nullptr);
  EXPECT_EQ(screenGranted, 0);
}

TEST_F(PermissionRequestPollTest, ANullRequesterWaitsUntilTrust) {
  int granted = 0;
  poll.wait(nullptr, 1.0, [&] { ++granted; });
  // Without an object there is no destruction that could end the wait, so only the grant does.
  sim.advance(30);
  EXPECT_TRUE(poll.isPolling());
  trusted = true;
  sim.advance(1);
  sim.runDue();
  EXPECT_EQ(granted, 1);
  EXPECT_FALSE(poll.isPolling());
}

}  // namespace
}  // namespace corvane
