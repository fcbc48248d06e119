/*
 * Sends wheel events at fixed points of a simulated desktop and checks what scrolling there turns
 * into: a volume, brightness or window-switching action, a key press sent to the window's process,
 * or nothing. Actions arrive through a callback and key events through the poster, while the
 * return value tells whether the wheel event was swallowed. The detector names the region under
 * the pointer; settings, modifiers, throttles and accumulated lines then decide whether a step
 * follows. Throttles run on simulated time, so the advance() calls between wheel events determine
 * which of them step.
 */
#include "engine/SemanticScrubManager.h"

#include "model/ButtonAction.h"
#include "model/SettingsStore.h"
#include "model/UserDefaults.h"
#include "platform/InputEvent.h"
#include "platform/sim/SimPlatform.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Process ids tie the parts together: the detector returns them in its regions, and they appear
// after the @ in the expected key strings.
constexpr int32_t kSafari = 20;
constexpr int32_t kArc = 21;
constexpr int32_t kQuickTime = 22;
constexpr int32_t kEditor = 23;
// Screen 0,0 1920x1080: bar 25 at the top, dock 70 at the bottom.
const QPointF kMenuBar(900, 10);
// The dock takes the bottom 70 of 1080 px, so it starts at y = 1010.
const QPointF kDock(900, 1050);
const QPointF kSafariStrip(300, 120);  // Safari window at (100,100): ry = 20
const QPointF kSafariPage(300, 400);
const QPointF kArcSidebar(1100, 300);  // Arc window at (1000,100): rx = 100, ry = 200
const QPointF kOverQuickTime(1200, 800);
const QPointF kEditorBody(1600, 400);

RunningApplication app(int32_t pid, const char* id, const char* name) {
  RunningApplication a;
  a.pid = pid;
  a.bundleIdentifier = id;
  a.localizedName = name;
  return a;
}

// Fills the line deltas only; v is vertical and h horizontal. With both at zero the manager sees
// an event without whole lines and lets it pass.
InputEvent wheel(QPointF at, int64_t v, int64_t h = 0, uint64_t flags = 0) {
  InputEvent e(EventType::scrollWheel, at, flags);
  e.setIntegerField(EventField::scrollWheelEventDeltaAxis1, v);
  e.setIntegerField(EventField::scrollWheelEventDeltaAxis2, h);
  return e;
}

class SemanticScrubTest : public ::testing::Test {
 protected:
  SemanticScrubTest() {
    // The last two numbers are the heights of the menu bar and the dock.
    sim.simDisplays().setDisplays({SimDisplays::make(1, QRectF(0, 0, 1920, 1080), 25, 70)});
    SimDesktop& d = sim.desktop();
    d.addApplication(app(kSafari, "com.apple.Safari", "Safari"));
    d.addApplication(app(kArc, "company.thebrowser.Browser", "Arc"));
    d.addApplication(app(kQuickTime, "com.apple.QuickTimePlayerX", "QuickTime Player"));
    d.addApplication(app(kEditor, "org.example.Editor", "Editor"));
    // The four windows do not overlap, so their stacking order plays no part until a test adds
    // another. The id is kept so that tests can replace this window with one of another title.
    safariWindow = d.addWindow(kSafari, QRectF(100, 100, 800, 600), "Start Page");
    d.addWindow(kArc, QRectF(1000, 100, 400, 500), "Docs");
    d.addWindow(kQuickTime, QRectF(1000, 650, 400, 300), "clip.mov");
    d.addWindow(kEditor, QRectF(1500, 100, 400, 800), "notes");
  }

  // Key events posted so far as "down:code:flags@pid".
  std::vector<std::string> keys() {
    std::vector<std::string> out;
    for (const PostedEvent& p : sim.simEventPoster().posted()) {
      // Checked here so that each test that reads keys also confirms they are marked as the
      // program's own events.
      EXPECT_TRUE(p.event.isSynthetic());
      out.push_back(QString::asprintf("%s:%lld:%llx@%d", p.event.type() == EventType::keyDown ? "down" : "up",
                                      (long long)p.event.integerField(EventField::keyboardEventKeycode),
                                      (unsigned long long)p.event.flags(), p.pid.value_or(0))
                        .toStdString());
    }
    return out;
  }
  // Leaves out the releases, which follow 15 ms later, so that expectations do not depend on
  // whether the clock has reached them.
  std::vector<std::string> keyDowns() {
    std::vector<std::string> out;
    for (const std::string& k : keys())
      if (k.rfind("down", 0) == 0) out.push_back(k);
    return out;
  }

  // Declaration order matters: the scrubber uses the three members above it, its callback writing
  // into actions, so it is built last of them and destroyed before them.
  SimPlatform sim;
  UserDefaults defaults;
  SettingsStore settings{defaults, sim.mainScheduler(), sim.clock()};
  std::vector<ButtonAction> actions;
  SemanticScrubManager scrubber{sim, settings, [this](const ButtonAction& a) { actions.push_back(a); }};
  uint32_t safariWindow = 0;
};

TEST_F(SemanticScrubTest, ClassifiesPointsUnderThePointer) {
  SemanticRegionDetector& d = scrubber.detector();
  struct Case {
    const char* name;
    QPointF point;
    std::optional<SemanticRegion> region;
  };
  // Safari's strip is measured from the window top at y = 100, so y = 142 is 42 px down and still
  // counts. Arc's tabs are at the side: 100 px from the left edge is in the sidebar, 300 px is
  // not.
  const std::vector<Case> cases = {
      {"tab strip top edge", QPointF(300, 100), SemanticRegion::tabBar(kSafari)},
      {"tab strip 42 px", QPointF(300, 142), SemanticRegion::tabBar(kSafari)},
      {"page below the strip, no video title", kSafariPage, std::nullopt},
      {"vertical tab sidebar", kArcSidebar, SemanticRegion::tabBar(kArc)},
      {"right of the sidebar", QPointF(1300, 300), std::nullopt},
      {"native player", kOverQuickTime, SemanticRegion::videoPlayer(kQuickTime, false)},
      {"unknown application", kEditorBody, std::nullopt},
      {"no window", QPointF(50, 900), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(d.inspectWindowRegion(c.point), c.region) << c.name;

  EXPECT_TRUE(d.isPointInMenuBar(kMenuBar));
  EXPECT_FALSE(d.isPointInMenuBar(kSafariPage));
  EXPECT_FALSE(d.isPointInMenuBar(kDock));
  EXPECT_TRUE(d.isPointInDock(kDock));
  EXPECT_FALSE(d.isPointInDock(kMenuBar));
  // A point on no display belongs to no dock, even though it lies below the dock's upper edge.
  EXPECT_FALSE(d.isPointInDock(QPointF(5000, 5000)));

  // Without screen-capture access there is no window region, only the bars.
  sim.simWindowList().setScreenCaptureAccess(false);
  // The same point gave a video region above, so the missing access alone makes the difference.
  EXPECT_EQ(d.inspectWindowRegion(kOverQuickTime), std::nullopt);
}

TEST_F(SemanticScrubTest, BrowserVideoTitlesComeFromTheWindowListOrAccessibility) {
  SemanticRegionDetector& d = scrubber.detector();
  // The old window has the same bounds, so it is removed rather than left beneath the new one.
  sim.desktop().removeWindow(safariWindow);
  const uint32_t w = sim.desktop().addWindow(kSafari, QRectF(100, 100, 800, 600), "Cats - YouTube");
  sim.desktop().bringToFront(w);
  EXPECT_EQ(d.inspectWindowRegion(kSafariPage), SemanticRegion::videoPlayer(kSafari, true));
  // The tab strip is decided before the title: in a window showing a video, its top still switches
  // tabs.
  EXPECT_EQ(d.inspectWindowRegion(kSafariStrip), SemanticRegion::tabBar(kSafari));

  // An empty list title falls back to the focused window's title, asked with a 0.03 s time-out.
  sim.desktop().removeWindow(w);
  SimWindow untitled;
  untitled.info.bounds = QRectF(100, 100, 800, 600);
  untitled.info.ownerPid = kSafari;
  untitled.info.layer = 0;
  const uint32_t u = sim.desktop().addWindow(untitled);
  sim.desktop().bringToFront(u);
  EXPECT_EQ(d.inspectWindowRegion(kSafariPage), std::nullopt);  // title "" holds no keyword
  const std::vector<AccessibilityCall> calls = sim.simAccessibility().calls();
  // Guards front() below: without a recorded call there would be nothing to read.
  ASSERT_FALSE(calls.empty());
  EXPECT_DOUBLE_EQ(calls.front().timeout, 0.03);

  // Our own windows never count.
  sim.desktop().addApplication(app(1, "com.corvane.Corvane", "Corvane"));
  // Covers the whole display in front of everything else. Neither its own title nor the player
  // window beneath it may produce a region.
  const uint32_t own = sim.desktop().addWindow(1, QRectF(0, 0, 1920, 1080), "YouTube");
  sim.desktop().bringToFront(own);
  EXPECT_EQ(d.inspectWindowRegion(kOverQuickTime), std::nullopt);
}

TEST_F(SemanticScrubTest, PassesWhenOffPixelOnlyOrOverNothing) {
  EXPECT_FALSE(scrubber.handleScrollEvent(wheel(kMenuBar, 0)));  // pixel deltas only
  settings.semanticScrubEnabled.set(false);
  EXPECT_FALSE(scrubber.handleScrollEvent(wheel(kMenuBar, 1)));
  settings.semanticScrubEnabled.set(true);
  settings.scrubDockApps.set(false);
  EXPECT_FALSE(scrubber.handleScrollEvent(wheel(kDock, 1)));
  EXPECT_TRUE(actions.empty());

  // Partial tab steps are dropped once the pointer leaves every region.
  scrubber.handleScrollEvent(wheel(kSafariStrip, 1));
  // The first notch switches a tab at once. The opposite one 10 ms later is swallowed and kept as
  // a partial step, which would count towards the next visit to a strip if leaving did not clear
  // it.
  sim.advance(0.01);
  EXPECT_TRUE(scrubber.handleScrollEvent(wheel(kSafariStrip, -1)));
  EXPECT_FALSE(scrubber.handleScrollEvent(wheel(kEditorBody, 1)));
  EXPECT_EQ(scrubber.tabAccumulator(), 0);
}

// Steps come at 0, 60 and 120 ms; the event at 30 ms is too early and is swallowed without being
// made up for later. Shift selects brightness, and once that setting is off the same event changes
// the volume.
TEST_F(SemanticScrubTest, MenuBarStepsVolumeOrBrightnessWithItsThrottle) {
  EXPECT_TRUE(scrubber.handleScrollEvent(wheel(kMenuBar, 1)));
  sim.advance(0.03);
  EXPECT_TRUE(scrubber.handleScrollEvent(wheel(kMenuBar, 1)));  // swallowed, no step
  sim.advance(0.03);
  EXPECT_TRUE(scrubber.handleScrollEvent(wheel(kMenuBar, -1, 0, EventFlags::shift)));
  sim.advance(0.06);
  settings.scrubMenuBarBrightnessShift.set(false);
  EXPECT_TRUE(scrubber.handleScrollEvent(wheel(kMenuBar, -1, 0, EventFlags::shift)));
  const std::vector<ButtonAction> expected = {ButtonAction::systemAction(SystemAction::volumeUp),
                                              ButtonAction::systemAction(SystemAction::brightnessDown),
                                              ButtonAction::systemAction(SystemAction::volumeDown)};
  EXPECT_EQ(actions, expected);
}

// The throttle is 0.15 s, counted from the last step: at 0.10 s the event is swallowed, at 0.16 s
// it steps. The last event has h = 1, which counts as -1 and so switches in reverse.
TEST_F(SemanticScrubTest, DockSwitchesWindowsEveryFifteenHundredthsAtMost) {
  scrubber.handleScrollEvent(wheel(kDock, 1));
  sim.advance(0.1);
  EXPECT_TRUE(scrubber.handleScrollEvent(wheel(kDock, -1)));
  sim.advance(0.06);
  scrubber.handleScrollEvent(wheel(kDock, -1));
  // A horizontal delta h scrubs as −h unless inverted.
  sim.advance(0.2);
  scrubber.handleScrollEvent(wheel(kDock, 0, 1));
  const std::vector<ButtonAction> expected = {
      ButtonAction::systemAction(SystemAction::switchAppWindows),
      ButtonAction::systemAction(SystemAction::switchAppWindowsReverse),
      ButtonAction::systemAction(SystemAction::switchAppWindowsReverse)};
  EXPECT_EQ(actions, expected);
}

TEST_F(SemanticScrubTest, TabStripSwitchesOncePerAccumulationWindow) {
  // Five notches 50 ms apart: the first switches, the next three accumulate, the fifth switches once.
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(scrubber.handleScrollEvent(wheel(kSafariStrip, 1))) << i;
    sim.advance(0.05);
  }
  // The notches fall at 0, 50, 100, 150 and 200 ms. The fifth brings the accumulated lines to
  // four, yet it sends one key press and clears them instead of switching four tabs.
  EXPECT_EQ(keyDowns(), (std::vector<std::string>{"down:33:120000@20", "down:33:120000@20"}));
  EXPECT_EQ(scrubber.tabAccumulator(), 0);
  // Each press is released 15 ms later, to the same process.
  const std::vector<PostedEvent> posted = sim.simEventPoster().posted();
  // Two presses and two releases. Since 15 ms is shorter than the 50 ms between notches, each
  // release comes before the next press.
  ASSERT_EQ(posted.size(), 4u);
  EXPECT_NEAR(posted[1].time - posted[0].time, 0.015, 1e-9);
  EXPECT_EQ(posted[1].event.type(), EventType::keyUp);

  sim.advance(1);
  sim.simEventPoster().clear();
  scrubber.handleScrollEvent(wheel(kSafariStrip, -1));
  // With inversion on, -1 over Arc counts as +1 and sends the key that +1 sent above, now to
  // process 21.
  settings.verticalInvert.set(true);
  sim.advance(0.2);
  scrubber.handleScrollEvent(wheel(kArcSidebar, -1));
  EXPECT_EQ(keyDowns(), (std::vector<std::string>{"down:30:120000@20", "down:33:120000@21"}));
}

TEST_F(SemanticScrubTest, VideoStepsNeedTheModifierAndRespectTheThrottle) {
  EXPECT_FALSE(scrubber.handleScrollEvent(wheel(kOverQuickTime, 1)));  // Option not held
  const uint64_t option = EventFlags::option;
  EXPECT_TRUE(scrubber.handleScrollEvent(wheel(kOverQuickTime, 1, 0, option)));
  // Three lines during the throttle give one arrow: each step clears the accumulator.
  for (int i = 0; i < 3; ++i) {
    sim.advance(0.02);
    EXPECT_TRUE(scrubber.handleScrollEvent(wheel(kOverQuickTime, 1, 0, option)));
  }
  sim.advance(0.03);  // 0.09 s after the first step
  // The three throttled lines have added up to +3, and this -1 leaves +2. The sign of the total
  // picks the arrow, so the key is 124 again although this event points the other way.
  scrubber.handleScrollEvent(wheel(kOverQuickTime, -1, 0, option));
  EXPECT_EQ(keyDowns(), (std::vector<std::string>{"down:124:200000@22", "down:124:200000@22"}));

  // The throttle setting is floored at 0.08 s and raised above it.
  settings.scrubThrottleInterval.set(0.5);
  // With the throttle at 0.5 s, 0.3 s after the last step is too early and the line is only
  // accumulated. At 0.55 s the total is -2, which gives a single 123.
  sim.advance(0.3);
  sim.simEventPoster().clear();
  scrubber.handleScrollEvent(wheel(kOverQuickTime, -1, 0, option));
  EXPECT_TRUE(keyDowns().empty());
  sim.advance(0.25);
  scrubber.handleScrollEvent(wheel(kOverQuickTime, -1, 0, option));
  EXPECT_EQ(keyDowns(), (std::vector<std::string>{"down:123:200000@22"}));

  struct Mod {
    const char* setting;
    uint64_t flag;
  };
  // Without a modifier held, only "none" lets the scrub happen. An unknown name such as "bogus"
  // behaves like Option. Throttled events are swallowed as well, so no time needs to pass between
  // these checks.
  for (Mod m : {Mod{"shift", EventFlags::shift}, Mod{"command", EventFlags::command},
                Mod{"control", EventFlags::control}, Mod{"bogus", EventFlags::option}, Mod{"none", 0}}) {
    settings.videoScrubModifier.set(m.setting);
    EXPECT_EQ(scrubber.handleScrollEvent(wheel(kOverQuickTime, 1)), m.flag == 0) << m.setting;
    if (m.flag) {
      EXPECT_TRUE(scrubber.handleScrollEvent(wheel(kOverQuickTime, 1, 0, m.flag))) << m.setting;
    }
  }
  // The modifier is still "none" from the loop, so this event would be swallowed if the timeline
  // setting were on.
  settings.scrubVideoTimeline.set(false);
  EXPECT_FALSE(scrubber.handleScrollEvent(wheel(kOverQuickTime, 1)));
}

TEST_F(SemanticScrubTest, BrowserVideoWithShiftAlsoSendsTheSkipKey) {
  sim.desktop().removeWindow(safariWindow);
  sim.desktop().bringToFront(sim.desktop().addWindow(kSafari, QRectF(100, 100, 800, 600), "Live - Twitch"));
  // No modifier is required now, so Shift is free to act as the extra that adds a second key.
  settings.videoScrubModifier.set("none");
  scrubber.handleScrollEvent(wheel(kSafariPage, 1, 0, EventFlags::shift));
  // Longer than the 0.08 s floor, so the second event steps too. Held Shift also shows in the
  // arrow's flags, 220000 against 200000, while the extra key 37 goes out with none.
  sim.advance(0.1);
  scrubber.handleScrollEvent(wheel(kSafariPage, -1));
  EXPECT_EQ(keyDowns(),
            (std::vector<std::string>{"down:124:220000@20", "down:37:0@20", "down:123:200000@20"}));
}

}  // namespace
}  // namespace corvane
