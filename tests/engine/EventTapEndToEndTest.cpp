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
#include "platform/linux/input/EvdevTranslator.h"
#include "platform/linux/input/UinputEncoder.h"
#include "platform/sim/SimPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace corvane {
namespace {

namespace F = EventField;

// Drives the tap manager and its real components by feeding input events into a simulated desktop,
// then checks both what the tap answers and what gets posted. Each test follows the same path:
// deliver an event, read its verdict, let simulated time or display frames run, and read the event
// poster or a component's state. The fixture owns the whole engine, so settings changed in a test
// reach the components the tap calls. Free helpers after the first tests turn kernel wheel records
// into engine events and back, which lets the wheel tests compare what goes in with what the
// virtual pointer would write.
class EventTapEndToEndTest : public ::testing::Test {
 protected:
  // Runs once all the members below are built. The front window fills the display, so it lies
  // under (400, 300), where the helpers place their events, and exceptions for org.example.Front
  // apply to them. The manager starts last, with the desktop already in place.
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
  // Sets only the line delta of the vertical axis; a test that needs the horizontal one adds it to
  // the returned event.
  static InputEvent notch(int lines) {
    InputEvent e(EventType::scrollWheel, QPointF(400, 300));
    e.setIntegerField(F::scrollWheelEventDeltaAxis1, lines);
    return e;
  }
  // Replaces the whole exception list, so one exception at most is in force afterwards. The
  // callback fills the exception in before it is stored, and a field it leaves alone inherits the
  // global setting.
  void exceptionFor(const char* bundleID, std::function<void(AppException&)> overrides) {
    AppException e;
    e.id = QUuid::createUuid();
    e.bundleIdentifier = QString::fromLatin1(bundleID);
    overrides(e);
    settings.exceptions.set({e});
  }
  static InputEvent button(EventType type, int64_t number) {
    InputEvent e(type, QPointF(400, 300));
    e.setIntegerField(F::mouseEventButtonNumber, number);
    return e;
  }

  // Declaration order matters from here on: members are built top to bottom and each takes
  // references to ones above it, so moving one up could hand out a reference to an object not yet
  // built.
  SimPlatform sim;
  UserDefaults defaults;
  SettingsStore settings{defaults, sim};
  DiagnosticLogger log;
  // Not passed to any component here. They receive EngineServices::shared(), and the tests count
  // on a change made to these fakes being seen through it.
  testing::RecordingEngineServices fakes;
  ScrollSmoother smoother{settings, sim};
  CursorController cursor{settings, sim};
  ActionExecutor executor{sim, EngineServices::shared()};
  ButtonMapper mapper{settings, sim, executor, EngineServices::shared()};
  GestureRecognizer recognizer;
  GestureManager gestures{settings, recognizer, executor, sim, EngineServices::shared()};
  // The lambda reaches the executor through this, so scrub actions run on the same executor as
  // button and gesture actions.
  SemanticScrubManager scrubber{sim, settings, [this](const ButtonAction& a) { executor.executeAction(a); }};
  WindowRaiser raiser{sim, EngineServices::shared()};
  // Bundles the very objects the tests inspect, so smoother.isAnimating() or
  // mapper.hasHeldButtons() shows the effect of a delivered event directly.
  SharedDispatchComponents components{smoother, cursor, mapper, gestures, executor, scrubber, raiser};
  EventTapLivenessMonitor liveness{sim, nullptr, &log};
  EventTapManager manager{sim, settings, liveness, components, EngineServices::shared(), &log};
};

TEST_F(EventTapEndToEndTest, AWheelNotchBecomesATaggedBurst) {
  EXPECT_TRUE(deliver(notch(-1)).swallowed());
  EXPECT_TRUE(smoother.isAnimating());
  // No display drives the animation here, so the frames are fired by hand. The cap of 200 ends the
  // loop even if the animation never settles.
  for (int i = 0; i < 200 && smoother.isAnimating(); ++i) smoother.displayLinkFired();
  const auto posted = sim.simEventPoster().posted();
  // Must stop the test when nothing was posted: all_of holds for an empty range, and front() on an
  // empty vector is undefined.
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
  // A visible dial takes the notch before smoothing does, which is why the swallowed event shows
  // up as a dial step.
  fakes.windowDial.visible = true;
  EXPECT_TRUE(deliver(notch(-1)).swallowed());
  // One notch steps the dial once: through the tap, never also through a monitor.
  EXPECT_EQ(fakes.log.count("windowDial.cycle:next"), 1);
  EXPECT_EQ(monitored, 0);

  // The counterpart that gives the zero above its meaning: with the dial hidden and smoothing off
  // nothing claims the notch, so it passes and the same monitor counts it.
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
  // Keeps the press short, so that the release completes a click.
  sim.advance(0.05);
  EXPECT_TRUE(deliver(button(EventType::otherMouseUp, 3)).swallowed());
  // Lets the queued action run; the poster is read only after this.
  sim.advance(0.1);
  std::vector<std::pair<EventType, int64_t>> posted;
  for (const PostedEvent& p : sim.simEventPoster().posted())
    posted.emplace_back(p.event.type(), p.event.integerField(F::mouseEventButtonNumber));
  // Compared as a whole list, so an extra event, a missing release or a swapped order fails as
  // well.
  const std::vector<std::pair<EventType, int64_t>> back = {{EventType::otherMouseDown, 3},
                                                           {EventType::otherMouseUp, 3}};
  EXPECT_EQ(posted, back);
}

TEST_F(EventTapEndToEndTest, ARightClickIsHeldBackAndReplayedTagged) {
  EXPECT_TRUE(deliver(InputEvent(EventType::rightMouseDown, QPointF(400, 300))).swallowed());
  EXPECT_TRUE(deliver(InputEvent(EventType::rightMouseUp, QPointF(400, 300))).swallowed());
  // The replay is read after simulated time has moved on, since the release itself is only
  // swallowed.
  sim.advance(0.1);
  const auto posted = sim.simEventPoster().posted();
  // Guards the indexing below; a replayed click needs at least a press and a release.
  ASSERT_GE(posted.size(), 2u);
  EXPECT_EQ(posted[0].event.type(), EventType::rightMouseDown);
  EXPECT_TRUE(posted[0].event.isSynthetic());
  // The replay passes our own tap.
  EXPECT_TRUE(deliver(posted[0].event).passed());
}

TEST_F(EventTapEndToEndTest, TearDownResetsTheRealComponents) {
  // The press is deliberately left without a release, so a button is still held when the manager
  // stops.
  deliver(button(EventType::otherMouseDown, 4));
  // Confirms there is something to reset; otherwise the check after stop() would hold without any
  // reset.
  EXPECT_TRUE(mapper.hasHeldButtons());
  manager.stop();
  EXPECT_FALSE(mapper.hasHeldButtons());
  EXPECT_TRUE(gestures.state().isIdle());
}

TEST_F(EventTapEndToEndTest, TimeoutsWithTheRealSafetyWatchdog) {
  AccessibilityHelper helper(sim, defaults);
  // Gives the helper the same manager that the watchdog below is built with.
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
  // Connects the manager's time-out handling to the watchdog. The hooks have to be in place before
  // the first time-out, or the watchdog would not count it.
  EventTapSafetyHooks& hooks = manager.safetyHooks();
  hooks.recordTimeout = [&] { return watchdog.recordTimeout(); };
  hooks.tripCircuitBreaker = [&](const QString& reason) { watchdog.tripCircuitBreaker(reason); };
  hooks.isCircuitBreakerTripped = [&] { return watchdog.isCircuitBreakerTripped(); };

  // Kept in a local so that its validity can still be read after the manager has stopped.
  auto tap = sim.simEventTaps().lastTap();
  sim.advance(0.02);  // between the liveness monitor's ticks
  // Each round lasts 0.05 + 0.95 = 1 s, so the time-outs fall at 0.02, 1.02 and, after the loop,
  // 2.02 s from here. All three lie inside the 5 s window named in the reason. The first two must
  // leave the tap enabled again within 0.05 s.
  for (int i = 0; i < 2; ++i) {
    sim.simEventTaps().timeOut(*tap);
    sim.advance(0.05);
    EXPECT_TRUE(tap->isEnabled()) << "time-out " << i + 1;
    sim.advance(0.95);  // keeps each time-out between the monitor's ticks
  }
  // The third time-out trips the breaker instead of bringing the tap back: the setting goes off,
  // the manager stops and the tap becomes invalid.
  sim.simEventTaps().timeOut(*tap);
  sim.advance(0.1);
  EXPECT_TRUE(watchdog.isCircuitBreakerTripped());
  // An absent reason turns into an empty string and fails the comparison, rather than being
  // dereferenced.
  EXPECT_EQ(watchdog.circuitBreakerReason().value_or(QString()),
            QStringLiteral("Event tap timed out 3 times in 5s. Paused to prevent mouse stalling."));
  EXPECT_FALSE(settings.isEnabled());
  EXPECT_FALSE(manager.isRunning());
  EXPECT_FALSE(tap->isValid());
}

// What a kernel frame of a wheel becomes: the engine's event as the input thread reads it.
InputEvent wheelFrom(std::initializer_list<input_event> frame, bool hiResDevice) {
  // Translator and device state are new for each call, so nothing left over from one frame can
  // leak into the next.
  EvdevTranslator translator;
  EvdevDeviceState device{1, hiResDevice, hiResDevice};
  TranslatedFrame out;
  const std::vector<input_event> raw(frame);
  translator.translate(raw, device, QPointF(400, 300), 0, out);
  // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and
  // cannot be used in a function that returns one.
  EXPECT_EQ(out.count, 1);
  return out.events[0];
}
input_event rel(uint16_t code, int32_t value) {
  // Value initialisation zeroes the timestamp as well, leaving the three fields below as the only
  // content.
  input_event e{};
  e.type = EV_REL;
  e.code = code;
  e.value = value;
  return e;
}

// What the virtual pointer writes for one event: the sum of each wheel code.
struct KernelWheel {
  int64_t wheel = 0, wheelHiRes = 0, hwheel = 0, hwheelHiRes = 0;
  // Compares all four sums, so a legacy count that disagrees with its hi-res count is enough to
  // fail.
  friend bool operator==(const KernelWheel&, const KernelWheel&) = default;
  // Applies one sign to both the legacy and the hi-res count of an axis. For example, {1, 120, -1,
  // -120} flipped vertically only gives {-1, -120, -1, -120}.
  KernelWheel flipped(bool vertical, bool horizontal) const {
    const int64_t v = vertical ? -1 : 1, h = horizontal ? -1 : 1;
    return {v * wheel, v * wheelHiRes, h * hwheel, h * hwheelHiRes};
  }
};
// Lets GoogleTest print readable values on a mismatch. It must stay in KernelWheel's namespace to
// be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const KernelWheel& k) {
  return os << "{wheel " << k.wheel << ", hi-res " << k.wheelHiRes << ", hwheel " << k.hwheel << ", hi-res "
            << k.hwheelHiRes << "}";
}
KernelWheel written(const InputEvent& event) {
  // A new encoder for each event, so a fraction of a notch held from an earlier one cannot alter
  // the sums.
  UinputEncoder encoder;
  EncodedEvents out;
  encoder.encode(event, out);
  KernelWheel k;
  for (const input_event& e : out.pointerEvents()) {
    // Codes are unique only within an event type, so other types have to be skipped before the
    // codes are compared.
    if (e.type != EV_REL) continue;
    if (e.code == REL_WHEEL) k.wheel += e.value;
    if (e.code == REL_WHEEL_HI_RES) k.wheelHiRes += e.value;
    if (e.code == REL_HWHEEL) k.hwheel += e.value;
    if (e.code == REL_HWHEEL_HI_RES) k.hwheelHiRes += e.value;
  }
  return k;
}

// Smoothing off, globally or for the application under the pointer: the wheel passes on turned the
// way the effective inversion says, in every delta it carries, so that the hi-res and the legacy
// wheel the virtual pointer writes agree. Continuous scrolling is never turned.
TEST_F(EventTapEndToEndTest, AnUnsmoothedWheelTurnsAsItsEffectiveInversionSays) {
  using Setup = std::function<void()>;
  // Returns a closure that applies the settings later, when the row is run. The three flags are
  // captured by value because the closure outlives this call.
  const auto globals = [this](bool smooth, bool vertical, bool horizontal) {
    return [=, this] {
      settings.smoothScrollEnabled.set(smooth);
      settings.verticalInvert.set(vertical);
      settings.horizontalInvert.set(horizontal);
    };
  };
  // Runs two setups in order, so a row can set the globals first and then add an exception or
  // switch the bypass off.
  const auto then = [](Setup first, Setup second) {
    return [=] {
      first();
      second();
    };
  };
  const auto app = [this](const char* bundleID, std::function<void(AppException&)> overrides) {
    return [=, this] { exceptionFor(bundleID, overrides); };
  };
  // Holds for one combination only, since the loop below turns the bypass on again before each
  // setup.
  const auto noBypass = [this] { settings.bypassTrackpads.set(false); };
  struct Row {
    const char* name;
    Setup setup;
    bool vertical, horizontal;  // the axes that come out reversed
    // Zero means that no field is marked.
    uint32_t marked = 0;        // a field set to 1 on the wheel: a continuous or phased event
  };
  // The flags give the effective result, not the settings. Where the application's own inversion
  // wins, the global vertical inversion is cancelled by the exception and its horizontal one
  // added, so only the horizontal axis comes out reversed.
  const Row rows[] = {
      {"nothing inverted", globals(false, false, false), false, false},
      {"vertical", globals(false, true, false), true, false},
      {"horizontal", globals(false, false, true), false, true},
      {"both", globals(false, true, true), true, true},
      {"the application turns smoothing off and inherits the inversion",
       then(globals(true, true, false),
            app("org.example.Front", [](AppException& e) { e.smoothScrollEnabled = false; })),
       true, false},
      {"the application's own inversion wins both ways",
       then(globals(false, true, false), app("org.example.Front",
                                             [](AppException& e) {
                                               // An explicit false differs from an unset override:
                                               // it beats the global true, where an unset one would
                                               // inherit it.
                                               e.verticalInvert = false;
                                               e.horizontalInvert = true;
                                             })),
       false, true},
      {"the application turns smoothing off and sets its own inversion",
       then(globals(true, false, true), app("org.example.Front",
                                            [](AppException& e) {
                                              e.smoothScrollEnabled = false;
                                              e.verticalInvert = true;
                                              e.horizontalInvert = false;
                                            })),
       true, false},
      {"another application's exception does not apply",
       then(globals(false, false, false), app("org.example.Other",
                                              [](AppException& e) {
                                                // Both inversions are set, so if this exception were
                                                // applied by mistake, both axes would show it.
                                                e.verticalInvert = true;
                                                e.horizontalInvert = true;
                                              })),
       false, false},
      {"continuous scrolling passes as it came", globals(false, true, true), false, false,
       F::scrollWheelEventIsContinuous},
      {"continuous scrolling without the trackpad bypass too", then(globals(false, true, true), noBypass),
       false, false, F::scrollWheelEventIsContinuous},
      {"an event inside a gesture too", then(globals(false, true, true), noBypass), false, false,
       F::scrollWheelEventScrollPhase},
  };
  struct Input {
    const char* name;
    InputEvent event;
  };
  // A full notch is 120 hi-res units, so -60 is half a notch and comes with no legacy record. The
  // two axes carry opposite signs in each input, which keeps them distinguishable.
  const Input inputs[] = {
      {"whole notches of a hi-res wheel", wheelFrom({rel(REL_WHEEL, 1), rel(REL_WHEEL_HI_RES, 120),
                                                     rel(REL_HWHEEL, -1), rel(REL_HWHEEL_HI_RES, -120)},
                                                    true)},
      {"part of a notch of a hi-res wheel",
       wheelFrom({rel(REL_WHEEL_HI_RES, -60), rel(REL_HWHEEL_HI_RES, 30)}, true)},
      {"a legacy wheel", wheelFrom({rel(REL_WHEEL, -2), rel(REL_HWHEEL, 1)}, false)},
  };
  // The same movement is carried in three units for each axis, and all three must turn together.
  const uint32_t vertical[] = {F::scrollWheelEventDeltaAxis1, F::scrollWheelEventFixedPtDeltaAxis1,
                               F::scrollWheelEventPointDeltaAxis1};
  const uint32_t horizontal[] = {F::scrollWheelEventDeltaAxis2, F::scrollWheelEventFixedPtDeltaAxis2,
                                 F::scrollWheelEventPointDeltaAxis2};

  for (const Row& row : rows) {
    for (const Input& input : inputs) {
      SCOPED_TRACE(std::string(row.name) + ", " + input.name);
      // The fixture lives through all combinations, so exceptions and bypass return to a known
      // state first. The smoothing and inversion globals need no reset because each row sets them
      // itself.
      settings.exceptions.set({});
      settings.bypassTrackpads.set(true);
      row.setup();
      // Works on a copy, so marking a field does not spill into later rows that share the input.
      InputEvent event = input.event;
      if (row.marked) event.setIntegerField(row.marked, 1);

      const TapDelivery delivery = deliver(event);
      ASSERT_FALSE(delivery.swallowed());
      // A wheel that passes must not start a burst too, or the application would scroll twice.
      EXPECT_FALSE(smoother.isAnimating());
      for (uint32_t field : vertical)
        EXPECT_EQ(delivery.event.integerField(field), (row.vertical ? -1 : 1) * event.integerField(field))
            << "field " << field;
      for (uint32_t field : horizontal)
        EXPECT_EQ(delivery.event.integerField(field), (row.horizontal ? -1 : 1) * event.integerField(field))
            << "field " << field;
      // The tap hands back a replacement only when an axis was turned; otherwise the original
      // event goes through.
      EXPECT_EQ(delivery.replaced(), row.vertical || row.horizontal);
      if (!row.marked) {
        const KernelWheel before = written(event);
        // Zero stays zero when its sign is flipped, so a zero here would let the comparison below
        // succeed without proving anything. The hi-res counts are checked because part of a notch
        // need not yield a legacy one.
        ASSERT_NE(before.wheelHiRes, 0);
        ASSERT_NE(before.hwheelHiRes, 0);
        // The expectation is derived from the encoding of the unturned event, so no encoder result
        // is hard-coded.
        EXPECT_EQ(written(delivery.event), before.flipped(row.vertical, row.horizontal));
      }
    }
  }
}

// Smoothing on, globally or for the application: the burst carries the inversion once, and the
// notch it took over is never also turned.
TEST_F(EventTapEndToEndTest, ASmoothedNotchIsInvertedOnce) {
  struct Row {
    const char* name;
    bool globalSmooth, globalInvert;
    // Empty means inherit the global value; true and false both override it.
    std::optional<bool> appSmooth, appInvert;
    int64_t pixels;  // the burst's total on each axis for one notch up and one left
  };
  // In the third row smoothing is off globally but on for the application, and its empty inversion
  // inherits the global true, giving -40. In the last row an explicit false beats the global true,
  // giving 40.
  const Row rows[] = {
      {"not inverted", true, false, {}, {}, 40},
      {"inverted", true, true, {}, {}, -40},
      {"the application turns smoothing on and inherits the inversion", false, true, true, {}, -40},
      {"the application turns smoothing on and inverts", false, false, true, true, -40},
      {"the application's own inversion off wins", true, true, {}, false, 40},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Drops the previous row's burst, so the totals below cover this one alone.
    sim.simEventPoster().clear();
    settings.smoothScrollEnabled.set(row.globalSmooth);
    settings.verticalInvert.set(row.globalInvert);
    settings.horizontalInvert.set(row.globalInvert);
    // Set for each row, even with both overrides empty, because it also replaces the exception of
    // the row before.
    exceptionFor("org.example.Front", [&](AppException& e) {
      e.smoothScrollEnabled = row.appSmooth;
      e.verticalInvert = row.appInvert;
      e.horizontalInvert = row.appInvert;
    });
    // Far apart in time, so that no notch accelerates the next.
    sim.advance(1);
    InputEvent event = notch(1);
    event.setIntegerField(F::scrollWheelEventDeltaAxis2, 1);
    ASSERT_TRUE(deliver(event).swallowed());
    // The burst has to run to its end, since the pixel totals are complete only after the last
    // frame.
    for (int i = 0; i < 200 && smoother.isAnimating(); ++i) smoother.displayLinkFired();
    // Adds up the pixel parts spread over the burst's events. An inversion applied twice would
    // cancel out and give 40 where -40 is expected, so the sign of the total reveals it.
    int64_t y = 0, x = 0;
    for (const PostedEvent& p : sim.simEventPoster().posted()) {
      y += p.event.integerField(F::scrollWheelEventPointDeltaAxis1);
      x += p.event.integerField(F::scrollWheelEventPointDeltaAxis2);
    }
    EXPECT_EQ(y, row.pixels);
    EXPECT_EQ(x, row.pixels);
  }
}

}  // namespace
}  // namespace corvane
