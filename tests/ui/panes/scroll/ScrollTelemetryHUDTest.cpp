/*
 * Feeds wheel input to a scroll simulator and checks what the telemetry panel shows for it:
 * velocity, coast and distance boxes, state label, dot, modifier chip, sparkline and the
 * smooth/stepped button. The fixture builds settings, simulator and panel on one simulated
 * platform, so time passes when a test calls advance, and a tick that is already due runs with
 * runDue. Expected numbers are mostly taken from the simulator itself, so these tests pin the
 * display and not the scroll physics.
 */
#include "model/SettingsStore.h"
#include "platform/InputEvent.h"
#include "platform/sim/SimPlatform.h"
#include "ui/SmoothTheme.h"
#include "ui/UiTestSupport.h"
#include "ui/panes/scroll/ScrollChip.h"
#include "ui/panes/scroll/ScrollPhysicsSimulator.h"
#include "ui/panes/scroll/ScrollTelemetryHUD.h"
#include "ui/panes/scroll/WaveformSparkline.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

class ScrollTelemetryHUDTest : public ::testing::Test {
 protected:
  // Animations are switched off so that values such as dotScale can be compared right after a
  // state change instead of partway through an easing.
  ScrollTelemetryHUDTest() { SmoothTheme::setAnimationsEnabled(false); }

  static ScrollWheelInput notch(double dy, uint64_t flags = 0) {
    ScrollWheelInput input;
    input.deltaY = dy;
    input.flags = flags;
    return input;
  }

  // Order matters here: each member takes references to those above it. Destruction runs in
  // reverse, so the panel goes before the simulator it reads, and the simulator before its
  // settings and platform.
  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore settings{defaults, platform.mainScheduler(), platform.clock()};
  ScrollPhysicsSimulator sim{settings, platform.mainScheduler(), platform.clock()};
  ScrollTelemetryHUD hud{sim};
};

TEST_F(ScrollTelemetryHUDTest, AtRestItInvitesASpin) {
  EXPECT_EQ(hud.metric(0).title, QStringLiteral("VELOCITY"));
  EXPECT_EQ(hud.metric(0).value, QStringLiteral("0"));
  EXPECT_EQ(hud.metric(0).unit, QStringLiteral("px/s"));
  EXPECT_EQ(hud.metric(0).unitColor, SmoothTheme::green());
  EXPECT_EQ(hud.metric(0).subtext, QStringLiteral("Peak: 0 px/s"));
  EXPECT_EQ(hud.metric(1).title, QStringLiteral("COAST DYNAMICS"));
  EXPECT_EQ(hud.metric(1).subtext, QStringLiteral("0 frames"));
  EXPECT_EQ(hud.metric(1).unitColor, SmoothTheme::cyan());
  EXPECT_EQ(hud.metric(2).title, QStringLiteral("TRAVERSED"));
  EXPECT_EQ(hud.metric(2).subtext, QStringLiteral("0 wheel notches"));
  EXPECT_EQ(hud.stateLabel(), QStringLiteral("REST"));
  EXPECT_EQ(hud.stateCaption(), QStringLiteral("Spin Wheel"));
  EXPECT_EQ(hud.dotScale(), 1.0);
  EXPECT_TRUE(hud.modifierChip()->isHidden());
  EXPECT_EQ(hud.steppedButton()->text(), QStringLiteral("Corv Smooth"));
  EXPECT_EQ(hud.steppedButton()->symbol(), QStringLiteral("sparkles"));
  EXPECT_EQ(
      hud.steppedButton()->toolTip(),
      QStringLiteral("Toggle between Corv butter-smooth momentum and standard jerky mouse wheel notches"));
  // Five zeros are the resting baseline. The first tick of a burst adds a sixth sample, which
  // FollowsABurstTickByTick counts.
  EXPECT_EQ(hud.sparkline()->samples(), (QList<double>{0, 0, 0, 0, 0}));
}

TEST_F(ScrollTelemetryHUDTest, TheModifierChipShowsTheHeldKeysOwnMark) {
  // The three modifier features are set explicitly so the result does not rest on their default
  // values.
  settings.shiftToHScroll.set(true);
  settings.cmdToFastScroll.set(true);
  settings.ctrlToZoom.set(true);
  const struct {
    uint64_t flags;
    const char* symbol;
  } cases[] = {{EventFlags::shift, "shift"},
               {EventFlags::command, "diamond.fill"},
               {EventFlags::control, "plus.magnifyingglass"}};
  for (const auto& c : cases) {
    // The clock is not advanced between cases, so the chip has to swap one mark for the next and
    // not just appear from rest.
    sim.processWheelEvent(notch(-3, c.flags), PlaygroundContentMode::ruler);
    platform.runDue();
    EXPECT_FALSE(hud.modifierChip()->isHidden()) << c.symbol;
    EXPECT_EQ(hud.modifierChip()->symbol(), QString::fromLatin1(c.symbol))
        << hud.modifierChip()->text().toStdString();
  }
}

TEST_F(ScrollTelemetryHUDTest, FollowsABurstTickByTick) {
  // A brake point of 0.3 leaves a gliding stretch after the first tick, so one burst passes
  // through GLIDING, BRAKING and REST in turn.
  settings.scrollBrakePoint.set(0.3);
  // Command and Shift are held together, and the chip checked below names Shift, so Shift takes
  // precedence on the chip.
  sim.processWheelEvent(notch(-3, EventFlags::command | EventFlags::shift), PlaygroundContentMode::ruler);
  platform.runDue();
  EXPECT_EQ(hud.stateLabel(), QStringLiteral("GLIDING"));
  EXPECT_EQ(hud.statusColor(), SmoothTheme::accent());
  EXPECT_EQ(hud.dotScale(), 1.25);
  EXPECT_FALSE(hud.modifierChip()->isHidden());
  EXPECT_EQ(hud.modifierChip()->text(), QStringLiteral("Shift (H-Pan)"));
  EXPECT_EQ(hud.modifierChip()->symbol(), QStringLiteral("shift"));
  EXPECT_EQ(hud.metric(0).value, QString::asprintf("%.0f", sim.velocity()));
  // One notch must read in the singular; the resting text above uses the plural for zero.
  EXPECT_EQ(hud.metric(2).subtext, QStringLiteral("1 wheel notch"));
  EXPECT_TRUE(hud.sparkline()->isCoasting());
  EXPECT_EQ(hud.sparkline()->samples().size(), 6);
  // Past the brake point it brakes; the dot still follows the coasting.
  while (!sim.isBraking()) platform.advance(0.008);
  // The loop stops at the first 8 ms step on which the simulator brakes, so the label is checked
  // right at the change.
  EXPECT_EQ(hud.stateLabel(), QStringLiteral("BRAKING"));
  EXPECT_EQ(hud.stateCaption(), QStringLiteral("Decelerating"));
  EXPECT_EQ(hud.statusColor(), SmoothTheme::purple());
  EXPECT_EQ(hud.dotScale(), 1.25);
  while (sim.isBurstRunning()) platform.advance(0.008);
  EXPECT_EQ(hud.stateLabel(), QStringLiteral("REST"));
  EXPECT_EQ(hud.dotScale(), 1.0);
  // Frame count and distance stay on show after the burst has ended; only the state label and the
  // dot go back to their resting look.
  EXPECT_EQ(hud.metric(1).subtext, QString::number(sim.coastFrames()) + QStringLiteral(" frames"));
  EXPECT_EQ(hud.metric(2).value, QString::asprintf("%.0f", sim.distance()));
}

TEST_F(ScrollTelemetryHUDTest, TheButtonSwitchesSteppedSimulationAndNothingElse) {
  // With a brake point of 0.01, a burst is already braking 20 ms after the notch, which gives the
  // stepped state something to override.
  settings.scrollBrakePoint.set(0.01);
  sim.processWheelEvent(notch(-1), PlaygroundContentMode::ruler);
  platform.advance(0.02);
  ASSERT_TRUE(sim.isBraking());
  int writes = 0;
  // The observer is installed after the setting above is written, so it counts writes caused by
  // the click alone. Zero writes shows that the switch lives in the simulator and does not reach
  // the stored settings.
  defaults.setWriteObserver([&](const QString&) { ++writes; });
  test::click(hud.steppedButton());
  EXPECT_TRUE(sim.isSteppedSimulated());
  EXPECT_EQ(writes, 0);
  // Stepped wins over braking and coasting, and the coast box reads zero.
  EXPECT_EQ(hud.stateLabel(), QStringLiteral("STEPPED"));
  EXPECT_EQ(hud.stateCaption(), QStringLiteral("Notched"));
  EXPECT_EQ(hud.statusColor(), SmoothTheme::orange());
  EXPECT_EQ(hud.metric(1).value, QStringLiteral("0"));
  EXPECT_EQ(hud.metric(1).subtext, QStringLiteral("Stepped (0f)"));
  EXPECT_NE(hud.metric(1).unitColor, SmoothTheme::cyan());
  EXPECT_EQ(hud.steppedButton()->text(), QStringLiteral("Native Stepped"));
  EXPECT_EQ(hud.steppedButton()->symbol(), QStringLiteral("circle.grid.cross.fill"));
  // A second click must undo the first, both in the simulator and on the button's label.
  test::click(hud.steppedButton());
  EXPECT_FALSE(sim.isSteppedSimulated());
  EXPECT_EQ(hud.steppedButton()->text(), QStringLiteral("Corv Smooth"));
}

}  // namespace
}  // namespace corvane
