/*
 * Sends requests through the output interfaces and reads back what the simulator recorded or how
 * it answered. Posted events, pointer acceleration values and tool calls are stamped with the
 * platform's simulated clock, which the tests move with advance, so time differences can be
 * checked without real waiting. Display links tick when the factory is told to fire frames, and
 * those frames share a timeline with the work queues. Switches on the simulated services make a
 * request fail or a service unavailable.
 */
#include "platform/sim/SimPlatform.h"

#include <gtest/gtest.h>

using namespace corvane;

TEST(SimEventPoster, RecordsEventsInOrderWithTimesAndTargets) {
  SimPlatform platform;
  EventPoster& poster = platform.eventPoster();
  InputEvent down(EventType::keyDown);
  down.setIntegerField(EventField::keyboardEventKeycode, 124);
  down.setFlags(EventFlags::numericPad);
  poster.post(down, EventTapLocation::hid);
  // The clock moves between posts, so the second lies 0.015 s and the third 0.015 + 0.010 = 0.025
  // s after the first.
  platform.advance(0.015);
  poster.post(down, EventTapLocation::session);
  platform.advance(0.010);
  InputEvent up(EventType::keyUp);
  // This tag in the source user data is what makes isSynthetic() true for the third event.
  up.setIntegerField(EventField::eventSourceUserData, kSyntheticEventTag);
  poster.postToProcess(4242, up);

  const auto posted = platform.simEventPoster().posted();
  ASSERT_EQ(posted.size(), 3u);
  EXPECT_EQ(posted[0].event, down);
  EXPECT_EQ(posted[0].location, EventTapLocation::hid);
  // An event posted to a tap location has no process id; only postToProcess sets one.
  EXPECT_FALSE(posted[0].pid);
  EXPECT_EQ(posted[1].location, EventTapLocation::session);
  // Compares differences, not absolute times, so the clock's starting value does not matter. The
  // tolerance takes up rounding in the sums.
  EXPECT_NEAR(posted[1].time - posted[0].time, 0.015, 1e-9);
  EXPECT_EQ(posted[2].pid, 4242);
  EXPECT_TRUE(posted[2].event.isSynthetic());
  EXPECT_NEAR(posted[2].time - posted[0].time, 0.025, 1e-9);

  platform.simEventPoster().clear();
  EXPECT_EQ(platform.simEventPoster().count(), 0u);
}

TEST(SimEventPoster, PointerComesFromTheDesktopUnlessUnreadable) {
  SimPlatform platform;
  platform.desktop().setPointer(QPointF(640, 480));
  EXPECT_EQ(platform.eventPoster().pointerLocation(), QPointF(640, 480));
  // The desktop still has its pointer at (640, 480), but the poster now answers with an empty
  // optional.
  platform.simEventPoster().setPointerAvailable(false);
  EXPECT_FALSE(platform.eventPoster().pointerLocation());
}

TEST(SimDisplayLink, FramesFireOnlyWhileRunningAndInterleaveWithQueues) {
  SimPlatform platform;
  auto queue = platform.makeWorkQueue("animator");
  std::vector<std::string> order;
  std::unique_ptr<DisplayLink> link = platform.displayLinkFactory().create([&] {
    order.push_back("frame");
    // The size is 1 only in the first frame, right after its own push, so the extra task is queued
    // once.
    if (order.size() == 1) queue->asyncAfter(0.004, [&] { order.push_back("extra"); });
  });
  ASSERT_TRUE(link);
  SimDisplayLinkFactory& factory = platform.simDisplayLinkFactory();
  EXPECT_EQ(factory.fireFrame(), 0);  // not started
  link->start();
  // Starting a running link does nothing more: startCount stays at 1.
  link->start();
  EXPECT_TRUE(link->isRunning());
  EXPECT_EQ(factory.runFrames(3), 3);
  // Running frames moves the shared clock, so the task due 4 ms after the first frame runs before
  // the second.
  EXPECT_EQ(order, (std::vector<std::string>{"frame", "extra", "frame", "frame"}));

  link->setDisplay(2);
  EXPECT_EQ(link->display(), 2u);
  link->stop();
  EXPECT_EQ(factory.fireFrame(), 0);
  // This pointer does not own the link, so the counts are read before link.reset() destroys it.
  auto* sim = factory.links().at(0);
  EXPECT_EQ(sim->startCount(), 1);
  EXPECT_EQ(sim->stopCount(), 1);
  EXPECT_EQ(sim->displayChanges(), 1);
  link.reset();
  EXPECT_TRUE(factory.links().empty());
}

TEST(SimDisplayLink, LinkMayStopItselfEndsAtShutdownAndCreationMayFail) {
  SimPlatform platform;
  int frames = 0;
  // Declared before create so that the callback can reach the link by reference.
  std::unique_ptr<DisplayLink> link;
  link = platform.displayLinkFactory().create([&] {
    if (++frames == 2) link->stop();
  });
  link->start();
  // Five frames are asked for, but the link stops itself in the second and the count stays at 2.
  platform.simDisplayLinkFactory().runFrames(5);
  EXPECT_EQ(frames, 2);
  link->shutdown();
  link->start();  // refused: the link is over
  EXPECT_FALSE(link->isRunning());
  EXPECT_EQ(platform.simDisplayLinkFactory().runFrames(2), 0);

  platform.simDisplayLinkFactory().setCreationFails(true);
  EXPECT_EQ(platform.displayLinkFactory().create([] {}), nullptr);
  // The failed creation is counted too.
  EXPECT_EQ(platform.simDisplayLinkFactory().createCount(), 2);
}

TEST(SimSystemServices, RecordWhatTheProgramAsks) {
  SimPlatform platform;
  platform.advance(1);
  // Taken after the clock has moved. Nothing advances it later in this test, so every recorded
  // time must equal t.
  const double t = platform.clock().now();

  EXPECT_TRUE(platform.hidSystem().setPointerAcceleration(98304));
  platform.simHidSystem().setSettable(false);
  EXPECT_FALSE(platform.hidSystem().isAccelerationSettable());
  // A refused value is not recorded, which is why a single entry remains below.
  EXPECT_FALSE(platform.hidSystem().setPointerAcceleration(-1));
  ASSERT_EQ(platform.simHidSystem().values().size(), 1u);
  EXPECT_EQ(platform.simHidSystem().values()[0], std::make_pair(t, int64_t(98304)));

  EXPECT_FALSE(platform.dockNotifier().isAvailable());  // as off KDE Plasma until a test says otherwise
  platform.simDockNotifier().setAvailable(true);
  platform.dockNotifier().send("kwin", "Overview");
  EXPECT_EQ(platform.simDockNotifier().sentNames(), QStringList{"kwin/Overview"});

  ScriptRunner& scripts = platform.scriptRunner();
  EXPECT_FALSE(scripts.isAvailable());
  platform.simScriptRunner().setAvailable(true);
  // Makes run fail but not launchInterpreter. The failed run is still recorded, so the launch is
  // at index 1.
  platform.simScriptRunner().setRunFails(true);
  EXPECT_FALSE(scripts.run("left"));
  EXPECT_TRUE(scripts.launchInterpreter("left"));
  const auto scriptCalls = platform.simScriptRunner().calls();
  ASSERT_EQ(scriptCalls.size(), 2u);
  EXPECT_EQ(scriptCalls[1].kind, ScriptCall::Kind::launchInterpreter);

  SystemTools& tools = platform.systemTools();
  EXPECT_TRUE(tools.resetAccessibilityPermission("com.corvane.Corvane").succeeded());
  // The outcome stays set for later resets; before this the reset succeeded by default.
  platform.simSystemTools().setResetOutcome({true, 1, {}});
  EXPECT_FALSE(tools.resetAccessibilityPermission("other").succeeded());
  EXPECT_TRUE(tools.openAccessibilitySettings());
  EXPECT_TRUE(tools.relaunch());
  const auto toolCalls = platform.simSystemTools().calls();
  // Two resets, the settings request and the relaunch: the reset that failed is counted as well.
  ASSERT_EQ(toolCalls.size(), 4u);
  EXPECT_EQ(toolCalls[1].bundleIdentifier, "other");
  EXPECT_EQ(toolCalls[3].kind, SystemToolCall::Kind::relaunch);
  EXPECT_DOUBLE_EQ(toolCalls[3].time, t);
}
