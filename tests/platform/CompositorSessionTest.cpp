// A compositor reports in its own pixels; at a font or display scale other than 100 % Qt's
// points differ, and everything the session hands above the platform layer, or takes from it,
// goes through its screen mapping.
#include "platform/linux/wayland/CompositorAccessibilityService.h"
#include "platform/linux/wayland/CompositorSession.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <utility>

using namespace corvane;

namespace {

// Carries out every request at once, as a compositor that reports back would.
class ObedientCompositor : public CompositorSession {
 public:
  ObedientCompositor() {
    WindowSnapshot s;
    s.connected = true;
    ManagedWindow editor;
    editor.client = 1;
    editor.pid = int32_t(QCoreApplication::applicationPid());
    editor.title = QStringLiteral("Editor");
    editor.frameRect = QRect(100, 200, 500, 400);
    editor.onScreen = true;
    s.windows.push_back(editor);
    s.active = 1;
    s.workAreas.push_back({QRectF(0, 0, 1280, 800), QRectF(0, 32, 1280, 768)});
    state_ = s;
    publish(state_);
    publishPointer(QPointF(640, 400));
  }
  QString desktopName() const override { return QStringLiteral("Test"); }
  QString limitation() const override { return {}; }
  // The user drags the window with the compositor's own move, or lets it go.
  void setDragged(bool dragged) {
    state_.windows.front().moving = dragged;
    publish(state_);
  }
  // A busy compositor: what is asked for is carried out, in order, only once it is let go.
  void hold() { holding_ = true; }
  void letGo() {
    holding_ = false;
    for (const QRect& frame : std::exchange(held_, {})) state_.windows.front().frameRect = frame;
    publish(state_);
  }
  // A window whose size goes in steps of `cell` (a terminal's character cell): sizes are fitted down.
  void fitTo(QSize cell) { cell_ = cell; }
  std::vector<QRect> frames;  // as asked for

 protected:
  void deliver(const CompositorRequest& request) override {
    if (request.kind != CompositorRequest::Kind::moveResize) return;
    frames.push_back(request.frame);
    if (holding_) {
      held_.push_back(request.frame);
      return;
    }
    QRect frame = request.frame;
    if (cell_.isValid())
      frame.setSize(QSize(frame.width() - frame.width() % cell_.width(),
                          frame.height() - frame.height() % cell_.height()));
    state_.windows.front().frameRect = frame;
    publish(state_);
  }

 private:
  WindowSnapshot state_;
  QSize cell_;
  bool holding_ = false;
  std::vector<QRect> held_;
};

// 1280 × 800 compositor pixels that Qt shows as 1024 × 640 points (Xft.dpi 120).
ScreenMapping largeText() {
  return ScreenMapping::fromCompositorScreens({QRect(0, 0, 1280, 800)},
                                              {{QRect(0, 0, 1024, 640), QRect(0, 0, 1280, 800), 1.25}});
}

TEST(CompositorSession, HandsOutPointsAndAsksForPixels) {
  ObedientCompositor compositor;
  ASSERT_EQ(compositor.reportedScreens(), std::vector<QRect>{QRect(0, 0, 1280, 800)});
  compositor.setScreenMapping(largeText());

  EXPECT_EQ(compositor.pointerPosition(), QPointF(512, 320));
  EXPECT_EQ(compositor.scaleAt(QPointF(512, 320)), 1.25);
  const std::vector<ScreenWorkArea> areas = compositor.workAreas();
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0].screen, QRectF(0, 0, 1024, 640));
  EXPECT_EQ(areas[0].workArea, QRectF(0, 25.6, 1024, 614.4));
  ASSERT_EQ(compositor.snapshot()->onScreen.size(), 1u);
  EXPECT_EQ(compositor.snapshot()->onScreen[0].bounds, QRectF(80, 160, 400, 320));
  // The snapshot keeps what the compositor said.
  EXPECT_EQ(compositor.snapshot()->windows[0].frameRect, QRect(100, 200, 500, 400));

  CompositorAccessibilityService windows(compositor);
  const auto element = windows.elementAtPoint(QPointF(100, 200), 0);
  ASSERT_TRUE(element) << "the window under a point in points";
  EXPECT_EQ(windows.position(*element, 0), QPointF(80, 160));
  EXPECT_EQ(windows.size(*element, 0), QSizeF(400, 320));
  // A left half with 8-point margins at 1.25: the same zone, its margins 10 pixels.
  ASSERT_TRUE(windows.setPosition(*element, QPointF(8, 8), 1.0));
  ASSERT_TRUE(windows.setSize(*element, QSizeF(502, 624), 1.0));
  EXPECT_EQ(compositor.frames.back(), QRect(10, 10, 628, 780));
  EXPECT_EQ(windows.position(*element, 0), QPointF(8, 8));
}

// The end of the user's drag puts the window where the pointer left it: a frame asked for during the
// drag waits for its end, or is not asked for at all.
TEST(CompositorSession, MovesAWindowTheUserDragsOnlyOnceTheDragHasEnded) {
  ObedientCompositor compositor;
  CompositorAccessibilityService windows(compositor, 0.0);
  const AccessibilityElement editor{int32_t(QCoreApplication::applicationPid()), 1};
  compositor.setDragged(true);
  EXPECT_FALSE(windows.setPosition(editor, QPointF(8, 8), 0.0));
  EXPECT_TRUE(compositor.frames.empty()) << "asked for during the drag";
  compositor.setDragged(false);
  EXPECT_TRUE(windows.setPosition(editor, QPointF(8, 8), 1.0));
  EXPECT_EQ(compositor.frames, std::vector<QRect>{QRect(8, 8, 500, 400)});
}

// A snap asks for the position, the size, then the position again, each with a short wait. A busy
// compositor carries them out later, in order: the last must still be the whole new frame.
TEST(CompositorSession, APositionAndASizeAskedForInTurnMakeOneFrameWhenTheCompositorIsLate) {
  ObedientCompositor compositor;
  CompositorAccessibilityService windows(compositor);
  const AccessibilityElement editor{int32_t(QCoreApplication::applicationPid()), 1};
  compositor.hold();
  EXPECT_FALSE(windows.setPosition(editor, QPointF(8, 40), 0.0));
  EXPECT_FALSE(windows.setSize(editor, QSizeF(630, 752), 0.0));
  EXPECT_FALSE(windows.setPosition(editor, QPointF(8, 40), 0.0));
  compositor.letGo();
  EXPECT_EQ(compositor.frames.back(), QRect(8, 40, 630, 752));
  EXPECT_EQ(compositor.snapshot()->windows[0].frameRect, QRect(8, 40, 630, 752));

  // Asked back to the frame still shown while another is on its way: the last word is that one.
  compositor.hold();
  EXPECT_FALSE(windows.setPosition(editor, QPointF(300, 300), 0.0));
  windows.setPosition(editor, QPointF(8, 40), 0.0);
  compositor.letGo();
  EXPECT_EQ(compositor.snapshot()->windows[0].frameRect, QRect(8, 40, 630, 752));
}

// A size the window cannot take is fitted by the compositor: that is its answer, at once, and the
// position asked for next keeps the size shown, the one the compositor moves without fitting again.
TEST(CompositorSession, ASizeTheCompositorFitsIsItsAnswerAndTheNextPositionKeepsIt) {
  ObedientCompositor compositor;
  compositor.fitTo(QSize(6, 13));
  CompositorAccessibilityService windows(compositor);
  const AccessibilityElement terminal{int32_t(QCoreApplication::applicationPid()), 1};
  // A wait that ran out would say the size was not taken.
  EXPECT_TRUE(windows.setSize(terminal, QSizeF(631, 752), 5.0));
  EXPECT_EQ(compositor.snapshot()->windows[0].frameRect, QRect(100, 200, 630, 741));
  EXPECT_TRUE(windows.setPosition(terminal, QPointF(8, 40), 5.0));
  EXPECT_EQ(compositor.frames.back(), QRect(8, 40, 630, 741));

  // One the compositor leaves as it was is no answer: the wait runs out.
  EXPECT_FALSE(windows.setSize(terminal, QSizeF(634, 750), 0.0));
  EXPECT_EQ(compositor.snapshot()->windows[0].frameRect, QRect(8, 40, 630, 741));
}

TEST(CompositorSession, FollowsANewMappingWithoutANewReport) {
  ObedientCompositor compositor;
  compositor.setScreenMapping(largeText());
  const uint64_t changes = compositor.changeCount();
  compositor.setScreenMapping({});
  EXPECT_NE(compositor.changeCount(), changes);
  EXPECT_EQ(compositor.pointerPosition(), QPointF(640, 400));
  EXPECT_EQ(compositor.snapshot()->onScreen[0].bounds, QRectF(100, 200, 500, 400));
  EXPECT_EQ(compositor.workAreas()[0].workArea, QRectF(0, 32, 1280, 768));
}

}  // namespace
