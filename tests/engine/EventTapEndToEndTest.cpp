// The tap manager with the real engine components on the simulated desktop:
// events delivered by the simulated input stream through the real callback.
#include "engine/AccessibilityHelper.h"
#include "engine/ActionExecutor.h"
#include "engine/ButtonMapper.h"
#include "engine/CursorController.h"
#include "engine/EventTapManager.h"
#include "engine/EventTapSafetyWatchdog.h"
#include "engine/GestureManager.h"
#include "engine/GestureRecognizer.h"
#include "engine/ScrollSmoother.h"
#include "engine/SemanticScrubManager.h"
#include "engine/SharedDispatchComponents.h"
#include "engine/WindowRaiser.h"
#include "engine/support/RecordingEngineServices.h"
#include "model/DiagnosticLogger.h"
#include "model/SettingsStore.h"
#include "platform/sim/SimPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace corvane {
namespace {

namespace F = EventField;

class EventTapEndToEndTest : public ::testing::Test {
 protected:
  EventTapEndToEndTest() {
    sim.simDisplays().setDisplays({SimDisplays::make(1, QRectF(0, 0, 1600, 1000))});
    RunningApplication front;
    front.pid = 10;
    front.bundleIdentifier = QStringLiteral("org.example.Front");
    front.localizedName = QStringLiteral("Front");
    sim.desktop().addApplication(front);
    sim.desktop().addWindow(10, QRectF(0, 0, 1600, 1000), QStringLiteral("front"));
    sim.desktop().setFrontmostPid(10);
    manager.start();
  }

  TapDelivery deliver(const InputEvent& event) { return sim.simEventTaps().deliver(event); }
  static InputEvent notch(int lines) {
    InputEvent e(EventType::scrollWheel, QPointF(400, 300));
    e.setIntegerField(F::scrollWheelEventDeltaAxis1, lines);
    return e;
  }
  static InputEvent button(EventType type, int64_t number) {
    InputEvent e(type, QPointF(400, 300));
    e.setIntegerField(F::mouseEventButtonNumber, number);
    return e;
  }

  SimPlatform sim;
  UserDefaults defaults;
  SettingsStore settings{defaults, sim};
  DiagnosticLogger log;
  testing::RecordingEngineServices fakes;
  ScrollSmoother smoother{settings, sim};
  CursorController cursor{settings, sim};
  ActionExecutor executor{sim, EngineServices::shared()};
  ButtonMapper mapper{settings, sim, executor, EngineServices::shared()};
  GestureRecognizer recognizer;
  GestureManager gestures{settings, recognizer, executor, sim, EngineServices::shared()};
  SemanticScrubManager scrubber{sim, settings, [this](const ButtonAction& a) { executor.executeAction(a); }};
  WindowRaiser raiser{sim, EngineServices::shared()};
  SharedDispatchComponents components{smoother, cursor, mapper, gestures, executor, scrubber, raiser};
  EventTapLivenessMonitor liveness{sim, nullptr, &log};
  EventTapManager manager{sim, settings, liveness, components, EngineServices::shared(), &log};
};

TEST_F(EventTapEndToEndTest, AWheelNotchBecomesATaggedBurst) {
  EXPECT_TRUE(deliver(notch(-1)).swallowed());
  EXPECT_TRUE(smoother.isAnimating());
  for (int i = 0; i < 200 && smoother.isAnimating(); ++i) smoother.displayLinkFired();
  const auto posted = sim.simEventPoster().posted();
  ASSERT_FALSE(posted.empty());
  EXPECT_TRUE(
      std::all_of(posted.begin(), posted.end(), [](const PostedEvent& p) { return p.event.isSynthetic(); }));
  // The burst's own events pass our tap untouched.
  EXPECT_TRUE(deliver(posted.front().event).passed());
}

TEST_F(EventTapEndToEndTest, PanelMonitorsSeeOnlyWhatTheTapPassed) {
  int monitored = 0;
  sim.simEventTaps().addGlobalMonitor(eventMaskBit(EventType::scrollWheel),
                                      [&](const InputEvent&) { ++monitored; });
  fakes.windowDial.visible = true;
  EXPECT_TRUE(deliver(notch(-1)).swallowed());
  // One notch steps the dial once: through the tap, never also through a monitor.
  EXPECT_EQ(fakes.log.count("windowDial.cycle:next"), 1);
  EXPECT_EQ(monitored, 0);

  fakes.windowDial.visible = false;
  settings.smoothScrollEnabled.set(false);
  EXPECT_TRUE(deliver(notch(1)).passed());
  EXPECT_EQ(monitored, 1);
}

TEST_F(EventTapEndToEndTest, AMappedButtonClickRunsItsActionAndIsSwallowed) {
  // Button 3 is mapped to "back" by default: the click is swallowed both ways
  // and, on a later turn, the Linux back action is posted: a click of the back
  // button from the virtual pointer, which is not tapped again.
  EXPECT_TRUE(deliver(button(EventType::otherMouseDown, 3)).swallowed());
  sim.advance(0.05);
  EXPECT_TRUE(deliver(button(EventType::otherMouseUp, 3)).swallowed());
  sim.advance(0.1);
  std::vector<std::pair<EventType, int64_t>> posted;
  for (const PostedEvent& p : sim.simEventPoster().posted())
    posted.emplace_back(p.event.type(), p.event.integerField(F::mouseEventButtonNumber));
  const std::vector<std::pair<EventType, int64_t>> back = {{EventType::otherMouseDown, 3},
                                                           {EventType::otherMouseUp, 3}};
  EXPECT_EQ(posted, back);
}

TEST_F(EventTapEndToEndTest, ARightClickIsHeldBackAndReplayedTagged) {
  EXPECT_TRUE(deliver(InputEvent(EventType::rightMouseDown, QPointF(400, 300))).swallowed());
  EXPECT_TRUE(deliver(InputEvent(EventType::rightMouseUp, QPointF(400, 300))).swallowed());
  sim.advance(0.1);
  const auto posted = sim.simEventPoster().posted();
  ASSERT_GE(posted.size(), 2u);
  EXPECT_EQ(posted[0].event.type(), EventType::rightMouseDown);
  EXPECT_TRUE(posted[0].event.isSynthetic());
  // The replay passes our own tap.
  EXPECT_TRUE(deliver(posted[0].event).passed());
}

TEST_F(EventTapEndToEndTest, TearDownResetsTheRealComponents) {
  deliver(button(EventType::otherMouseDown, 4));
  EXPECT_TRUE(mapper.hasHeldButtons());
  manager.stop();
  EXPECT_FALSE(mapper.hasHeldButtons());
  EXPECT_TRUE(gestures.state().isIdle());
}

TEST_F(EventTapEndToEndTest, TimeoutsWithTheRealSafetyWatchdog) {
  AccessibilityHelper helper(sim, defaults);
  helper.setEventTapControl(&manager);
  EventTapSafetyWatchdog watchdog({sim.clock(),
                                   sim.mainScheduler(),
                                   sim.powerEvents(),
                                   manager,
                                   helper,
                                   settings,
                                   EngineServices::shared(),
                                   log,
                                   {}});
  EventTapSafetyHooks& hooks = manager.safetyHooks();
  hooks.recordTimeout = [&] { return watchdog.recordTimeout(); };
  hooks.tripCircuitBreaker = [&](const QString& reason) { watchdog.tripCircuitBreaker(reason); };
  hooks.isCircuitBreakerTripped = [&] { return watchdog.isCircuitBreakerTripped(); };

  auto tap = sim.simEventTaps().lastTap();
  sim.advance(0.02);  // between the liveness monitor's ticks
  for (int i = 0; i < 2; ++i) {
    sim.simEventTaps().timeOut(*tap);
    sim.advance(0.05);
    EXPECT_TRUE(tap->isEnabled()) << "time-out " << i + 1;
    sim.advance(0.95);  // keeps each time-out between the monitor's ticks
  }
  sim.simEventTaps().timeOut(*tap);
  sim.advance(0.1);
  EXPECT_TRUE(watchdog.isCircuitBreakerTripped());
  EXPECT_EQ(watchdog.circuitBreakerReason().value_or(QString()),
            QStringLiteral("Event tap timed out 3 times in 5s. Paused to prevent mouse stalling."));
  EXPECT_FALSE(settings.isEnabled());
  EXPECT_FALSE(manager.isRunning());
  EXPECT_FALSE(tap->isValid());
}

}  // namespace
}  // namespace corvane
