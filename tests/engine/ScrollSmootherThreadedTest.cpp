#include "engine/ScrollSmoother.h"
#include "model/SettingsStore.h"
#include "platform/linux/ThreadDisplayLink.h"
#include "platform/sim/SimPlatform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace corvane;

namespace {

// The simulated desktop, but with frames from a real display-link thread.
class ThreadedLinkPlatform : public SimPlatform {
 public:
  ThreadedLinkPlatform() { simDisplays().setDisplays({SimDisplays::make(1, QRectF(0, 0, 1600, 1000))}); }
  DisplayLinkFactory& displayLinkFactory() override { return factory_; }

 private:
  ThreadDisplayLinkFactory factory_{displays()};
};

}  // namespace

TEST(ScrollSmootherThreadedTest, NotchesOnTheMainThreadWhileTheLinkThreadPostsFrames) {
  ThreadedLinkPlatform platform;
  UserDefaults defaults;
  SettingsStore settings{defaults, platform.mainScheduler(), platform.clock()};
  settings.scrollDuration.set(4);  // short bursts: many ends and restarts
  settings.scrollMoreSmooth.set(5);
  platform.simEventPoster().reserve(100000);
  {
    ScrollSmoother smoother(settings, platform);
    ASSERT_TRUE(smoother.hasDisplayLink());
    for (int i = 0; i < 400; ++i) {
      InputEvent notch(EventType::scrollWheel, QPointF(100 + i % 3, 100));
      notch.setIntegerField(EventField::scrollWheelEventDeltaAxis1, i % 7 == 0 ? -1 : 1);
      EXPECT_FALSE(smoother.handleScrollEvent(notch, std::nullopt).has_value());
      if (i % 5 == 0) settings.scrollBrakePoint.set(i % 2 ? 0.3 : 1.0);
      if (i % 50 == 49) smoother.cancelScrollAnimation();
      if (i % 13 == 0) smoother.handleMouseMove(QPointF(500, 500));
      platform.advance(0.01);  // runs the follow-up events on this thread
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    // A burst that is left alone ends on its own.
    for (int i = 0; i < 2000 && smoother.isAnimating(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(smoother.isAnimating());
  }
  const std::vector<PostedEvent> events = platform.simEventPoster().posted();
  ASSERT_FALSE(events.empty());
  // Each burst begins, changes and ends (one cancelled before its first frame only ends), whichever
  // thread ended it: no frame or follow-up event of a burst comes after its ended event.
  int64_t previous = 4;
  int misplaced = 0;
  for (const PostedEvent& p : events) {
    const int64_t phase = p.event.integerField(EventField::scrollWheelEventScrollPhase);
    if (phase != 4 && (phase == 1) != (previous == 4)) ++misplaced;
    previous = phase;
    EXPECT_TRUE(p.event.isSynthetic());
  }
  EXPECT_EQ(misplaced, 0);
  EXPECT_EQ(previous, 4);
}
