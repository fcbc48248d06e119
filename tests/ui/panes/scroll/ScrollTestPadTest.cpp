/*
 * Runs the scroll studio on a tall page inside a scroll area and checks who gets each wheel turn,
 * the canvas or the page. Wheel events are sent to the window as spontaneous ones, so Qt's own
 * routing from child to parent is part of what is tested. They drive the pad's simulator, whose
 * ticks run on the simulated platform, and the results are read from the simulator, the viewport's
 * state and the page's scroll bar. Further tests cover content modes, presets, stopping a coast by
 * pointer, and teardown in the middle of a burst.
 */
#include "model/SettingsStore.h"
#include "platform/sim/SimPlatform.h"
#include "ui/SmoothTheme.h"
#include "ui/UiTestSupport.h"
#include "ui/panes/scroll/ScrollChip.h"
#include "ui/panes/scroll/ScrollPhysicsSimulator.h"
#include "ui/panes/scroll/ScrollPlaygroundViewport.h"
#include "ui/panes/scroll/ScrollTestPad.h"
#include "ui/panes/scroll/ScrollWheelCaptureView.h"
#include "ui/panes/scroll/SegmentedPicker.h"
#include "ui/panes/scroll/WheelTestSupport.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QTest>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace corvane {
namespace {

using P = ScrollFeelPreset;

class ScrollTestPadTest : public ::testing::Test {
 protected:
  // Ownership follows the Qt tree: the window owns the area, the area takes the page with
  // setWidget, and the page owns the pad. The raw pointers in the fixture are only views into that
  // tree.
  ScrollTestPadTest() {
    SmoothTheme::setAnimationsEnabled(false);
    // The studio on a page taller than its window, as on the Scroll tab.
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addSpacing(40);
    pad = new ScrollTestPad(settings, platform.mainScheduler(), platform.clock(), page);
    column->addWidget(pad);
    // The spacing makes the page far taller than the 620 high window. Without it the page's scroll
    // bar would have no range, and a wheel that leaked to the page would go unnoticed.
    column->addSpacing(1200);
    area = new QScrollArea(&window);
    area->setWidgetResizable(true);
    area->setWidget(page);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
    window.resize(720, 620);
    // Showing the window runs the layouts, which canvasRect() needs to give real positions.
    window.show();
  }

  ScrollWheelInput notch(double dy) {
    ScrollWheelInput input;
    input.deltaY = dy;
    return input;
  }
  // The canvas's rectangle in window coordinates.
  QRect canvasRect() const {
    // Mapped anew on each call, because scrolling the page moves the canvas within the window.
    return QRect(pad->canvas()->mapTo(&window, QPoint(0, 0)), pad->canvas()->size());
  }
  QScrollBar* pageBar() const { return area->verticalScrollBar(); }

  // The window is declared after the platform and the settings, so it is destroyed first and takes
  // the pad with it while the scheduler, clock and store still exist.
  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore settings{defaults, platform.mainScheduler(), platform.clock()};
  QWidget window;
  QScrollArea* area = nullptr;
  ScrollTestPad* pad = nullptr;
};

TEST_F(ScrollTestPadTest, AWheelOverTheCanvasOrTenPointsBesideItScrollsTheDemoNotThePage) {
  // Taken once with the page at its top. The loop puts the scroll bar back to 0 before each case
  // so that these coordinates stay true.
  const QRect canvas = canvasRect();
  ASSERT_GT(pageBar()->maximum(), 0);
  // QRect::bottom() is the last row inside, top + height - 1, hence the extra 1 in the cases below
  // the canvas. With top 100 and height 50, bottom() is 149, the edge is 150, and "10 pt below" is
  // row 160.
  struct Case {
    const char* name;
    QPoint at;
    bool captured;
  } cases[] = {
      {"centre", canvas.center(), true},
      {"10 pt above", {canvas.center().x(), canvas.top() - 10}, true},
      {"10 pt below", {canvas.center().x(), canvas.bottom() + 1 + 10}, true},
      {"10 pt left", {canvas.left() - 10, canvas.center().y()}, true},
      {"11 pt above", {canvas.center().x(), canvas.top() - 11}, false},
      {"11 pt left", {canvas.left() - 11, canvas.center().y()}, false},
      {"11 pt below", {canvas.center().x(), canvas.bottom() + 1 + 11}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pageBar()->setValue(0);
    // The simulator keeps counting across cases, so each case compares the difference and not the
    // total.
    const int64_t notches = pad->simulator().notchCount();
    test::spontaneousWheel(&window, c.at, QPoint(0, -120));
    EXPECT_EQ(pad->simulator().notchCount() - notches, c.captured ? 1 : 0);
    // Exactly one side may react: a captured wheel leaves the page at 0, and a wheel that is not
    // captured must move it.
    EXPECT_EQ(pageBar()->value() > 0, !c.captured);
    // Gives a burst started by this case time to play out before the next one.
    platform.advance(1);
  }
}

TEST_F(ScrollTestPadTest, CanvasEventsDriveTheSimulatorWithTheCurrentMode) {
  ScrollWheelCaptureView* canvas = pad->canvas();
  // Scrolled to 500 in the ruler, then the code and feed pull the page up to their ends.
  pad->simulator().setSteppedSimulated(true);
  // In stepped mode each notch moves the offset 45 pt at once with no burst to wait for, so 12
  // notches give 12 x 45 = 540 without advancing the clock.
  for (int i = 0; i < 12; ++i) test::spontaneousWheel(&window, canvasRect().center(), QPoint(0, -120));
  pad->simulator().setSteppedSimulated(false);
  ASSERT_DOUBLE_EQ(pad->simulator().offsetY(), 540);
  test::click(pad->modePicker(), pad->modePicker()->segmentRect(1).center().toPoint());
  EXPECT_EQ(pad->contentMode(), PlaygroundContentMode::code);
  EXPECT_EQ(pad->viewport()->state().mode, PlaygroundContentMode::code);
  // The code content ends at 360, so an offset of 540 is pulled back to 360 as part of the switch.
  // The feed ends at 220 and pulls it back again.
  EXPECT_DOUBLE_EQ(pad->simulator().offsetY(), 360);
  pad->setContentMode(PlaygroundContentMode::feed);
  EXPECT_DOUBLE_EQ(pad->simulator().offsetY(), 220);
  pad->setContentMode(PlaygroundContentMode::ruler);
  // The clamp changes the offset itself, so going back to the longer ruler does not bring 540
  // back.
  EXPECT_DOUBLE_EQ(pad->simulator().offsetY(), 220);
  EXPECT_EQ(pad->modePicker()->currentIndex(), 0);
  EXPECT_DOUBLE_EQ(pad->viewport()->state().offsetY, 220);

  // A wheel event right after a mode change is handled with the new mode's end.
  pad->setContentMode(PlaygroundContentMode::feed);
  platform.advance(1);
  // The offset already sits at the feed's end, 220. The notch still starts a burst with a velocity
  // and a lit dot, yet the offset must be 220 again when the burst is over.
  test::spontaneousWheel(&window, canvasRect().center(), QPoint(0, -120));
  platform.runDue();
  EXPECT_TRUE(pad->isCoastingDotLit());
  EXPECT_GT(pad->viewport()->state().velocity, 0);  // moving towards the end lights the bottom glow
  while (pad->simulator().isBurstRunning()) platform.advance(0.008);
  EXPECT_DOUBLE_EQ(pad->simulator().offsetY(), 220);
  EXPECT_FALSE(pad->isCoastingDotLit());

  // A click 4 pt from the last wheel event ends a burst.
  platform.advance(1);
  // Kept in canvas coordinates, because the wheel is mapped from here up to the window and the
  // later click down into the viewport.
  const QPoint at = canvas->rect().center();
  // A positive angle turns towards the top, so the velocity becomes negative; its sign selects
  // which glow lights.
  test::spontaneousWheel(&window, canvas->mapTo(&window, at), QPoint(0, 120));
  platform.runDue();
  ASSERT_TRUE(pad->simulator().isCoasting());
  // Moving towards the top lights the top glow.
  const ScrollPlaygroundViewport::State up = pad->viewport()->state();
  EXPECT_LT(up.velocity, 0);
  EXPECT_GT(ScrollPlaygroundViewport::topGlowOpacity(up.velocity, up.isCoasting), 0);
  EXPECT_EQ(ScrollPlaygroundViewport::bottomGlowOpacity(up.velocity, up.isCoasting), 0);
  // The click goes to the viewport, which lies inside the canvas and covers this point. It must
  // end the burst although it is only 4 pt from where the wheel turned.
  test::click(pad->viewport(), pad->viewport()->mapFrom(canvas, at + QPoint(0, 4)));
  EXPECT_FALSE(pad->simulator().isCoasting());

  // Either button of the viewport brings back the resting view.
  ASSERT_FALSE(pad->viewport()->topButton()->isHidden());
  test::click(pad->viewport()->topButton());
  // No time is advanced after the click, so the return to the top is a jump and not another burst.
  EXPECT_EQ(pad->simulator().offsetY(), 0);
  EXPECT_TRUE(pad->viewport()->topButton()->isHidden());
}

TEST_F(ScrollTestPadTest, PresetsWriteTheStoreAndTheHighlightFollowsIt) {
  // The default settings match no preset, so the guidance starts in its Custom form and, as the
  // loop below checks, no button is bold.
  EXPECT_EQ(pad->shownGuidance(),
            QStringLiteral(
                "Custom: High acceleration (40). Rapid wheel spins multiply scroll speed exponentially."));
  for (P preset : allCases<P>()) EXPECT_EQ(pad->presetButton(preset)->look().textWeight, QFont::Medium);

  QStringList written;
  // Records every key the click writes, in order. The list below therefore fails if a preset
  // writes one key more, one less, or in another sequence.
  defaults.setWriteObserver([&](const QString& key) { written << key; });
  test::click(pad->presetButton(P::snappy));
  EXPECT_EQ(written, (QStringList{"scrollDuration", "scrollBrakePoint", "scrollSpeed", "scrollAcceleration",
                                  "scrollMoreSmooth"}));
  EXPECT_EQ(settings.scrollDuration(), 10);
  EXPECT_EQ(settings.scrollBrakePoint(), 0.70);
  EXPECT_EQ(settings.scrollAcceleration(), 5);
  EXPECT_EQ(pad->presetButton(P::snappy)->look().textWeight, QFont::Bold);
  EXPECT_EQ(pad->presetButton(P::snappy)->look().foreground, SmoothTheme::accent());
  EXPECT_EQ(pad->presetButton(P::silk)->look().textWeight, QFont::Medium);
  EXPECT_EQ(pad->shownGuidance(),
            QStringLiteral("Snappy Active: Crisp stops for code & spreadsheets. Zero drift "
                           "so you stop right on the line."));

  // Anyone's change of the feel moves the highlight; the simulator kept its page.
  test::click(pad->presetButton(P::trackpad));
  // The highlight comes from comparing the stored values with the preset, not from remembering the
  // last click. Speed 1.2, acceleration 60 and more-smooth 5 still count as the trackpad preset;
  // speed 1.3 further down does not.
  settings.scrollSpeed.set(1.2);
  EXPECT_TRUE(pad->isPresetActive(P::trackpad));
  settings.scrollAcceleration.set(60);
  settings.scrollMoreSmooth.set(5);
  EXPECT_EQ(pad->presetButton(P::trackpad)->look().textWeight, QFont::Bold);
  EXPECT_TRUE(pad->shownGuidance().startsWith(QStringLiteral("Touchpad Coast Active: ")));
  // One value off is enough to drop the highlight and turn the guidance to its Custom form. Both
  // follow the store at once, with no scheduler run in between.
  settings.scrollSpeed.set(1.3);
  EXPECT_EQ(pad->presetButton(P::trackpad)->look().textWeight, QFont::Medium);
  EXPECT_EQ(
      pad->shownGuidance(),
      QStringLiteral("Custom: Extended coasting (42 frames). Great for long articles and social feeds."));
}

// A plain move, no button held, as the window system delivers it to whatever lies under the
// pointer: the drawn page and its buttons cover the canvas.
TEST_F(ScrollTestPadTest, APlainPointerMoveOverThePageStopsTheCoast) {
  const QPoint at = canvasRect().center();
  // If the canvas itself lay under the pointer, it would get the moves directly and the test would
  // prove nothing about the widgets on top of it.
  ASSERT_NE(window.childAt(at), pad->canvas()) << "the page covers the canvas";
  struct Case {
    const char* name;
    bool stopOnMove;
    QPoint by;
    bool coasting;
  };
  const Case cases[] = {
      {"a move away from the wheel", true, {0, 12}, false},
      {"a move within the cancel distance", true, {2, 0}, true},
      {"switched off", false, {0, 12}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.stopScrollOnMouseMove.set(c.stopOnMove);
    // Puts the pointer where the wheel is about to turn, so that the later move is exactly c.by
    // away from the wheel event.
    QTest::mouseMove(&window, at);
    test::spontaneousWheel(&window, at, QPoint(0, -120));
    platform.runDue();
    ASSERT_TRUE(pad->simulator().isCoasting());
    QTest::mouseMove(&window, at + c.by);
    EXPECT_EQ(pad->simulator().isCoasting(), c.coasting);
    platform.advance(1);
    // Puts the simulator back so that the next case does not start from this one's offset or
    // burst.
    pad->simulator().reset();
  }
  // Over the page's Top button too.
  settings.stopScrollOnMouseMove.set(true);
  // This first turn moves the page off its top, which brings up the Top button that the rest of
  // the test needs.
  test::spontaneousWheel(&window, at, QPoint(0, -120));
  platform.runDue();
  QAbstractButton* top = pad->viewport()->topButton();
  ASSERT_FALSE(top->isHidden());
  const QPoint onTop = top->mapTo(&window, top->rect().center());
  ASSERT_EQ(window.childAt(onTop), top);
  // The second turn happens on the button itself, so the distance of the next move, 5 pt, is
  // measured from there.
  test::spontaneousWheel(&window, onTop, QPoint(0, -120));
  platform.runDue();
  ASSERT_TRUE(pad->simulator().isCoasting());
  QTest::mouseMove(&window, onTop + QPoint(0, 5));
  EXPECT_FALSE(pad->simulator().isCoasting());
}

// A content switch while a burst coasts: the burst ends at the new content's end.
TEST_F(ScrollTestPadTest, SwitchingTheContentWhileABurstCoastsEndsAtTheNewEnd) {
  // The feed ends at 220. In the first case 12 x 45 = 540 is past it before the switch; in the
  // second 4 x 45 = 180 is still short of it, and the burst of two notches has to be held at the
  // end.
  struct Case {
    const char* name;
    int steps;    // 45 pt each, in the ruler
    int notches;  // then turned down, coasting
  };
  const Case cases[] = {
      {"already past the feed's end", 12, 1},
      {"carried past it by the burst", 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The ruler has to be restored before stepping, since the previous case leaves the feed in
    // place and its end at 220 would keep the offset from reaching 540.
    pad->setContentMode(PlaygroundContentMode::ruler);
    pad->simulator().reset();
    pad->simulator().setSteppedSimulated(true);
    for (int i = 0; i < c.steps; ++i) test::spontaneousWheel(&window, canvasRect().center(), QPoint(0, -120));
    pad->simulator().setSteppedSimulated(false);
    platform.advance(1);
    for (int i = 0; i < c.notches; ++i) test::spontaneousWheel(&window, canvasRect().center(), QPoint(0, -120));
    platform.runDue();
    ASSERT_TRUE(pad->simulator().isBurstRunning());
    // The switch comes after the burst's first tick, so the remaining ticks have to respect an end
    // that did not apply when the burst began.
    pad->setContentMode(PlaygroundContentMode::feed);
    while (pad->simulator().isBurstRunning()) platform.advance(0.008);
    EXPECT_DOUBLE_EQ(pad->simulator().offsetY(), 220);
    EXPECT_DOUBLE_EQ(pad->viewport()->state().offsetY, 220);
    platform.advance(1);
  }
}

TEST_F(ScrollTestPadTest, NothingOfTheStudioRunsAfterItIsGone) {
  test::spontaneousWheel(&window, canvasRect().center(), QPoint(0, -120));
  platform.runDue();
  ASSERT_TRUE(pad->simulator().isBurstRunning());
  // Deleting the pad takes it out of its parent's children, so the window does not delete it a
  // second time later.
  delete pad;
  pad = nullptr;
  // The tick of the running burst must be cancelled along with the pad. The advance below would
  // otherwise run a task that refers to destroyed objects.
  EXPECT_EQ(platform.simMainScheduler().pendingTasks(), 0);
  platform.advance(1);
}

}  // namespace
}  // namespace corvane
