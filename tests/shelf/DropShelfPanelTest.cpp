/*
 * Runs the real shelf window against simulated displays, clock and scheduler. Calls to show and
 * hide only queue window work: runDue() performs it, and advancing the clock moves the fades
 * along. The store and the panel refer to each other, so changes in the store open and close the
 * window, and drops on the window end up in the store. Positions are global coordinates across two
 * displays.
 */
#include "platform/sim/SimPlatform.h"
#include "shelf/DropShelfHostView.h"
#include "shelf/DropShelfPanel.h"
#include "shelf/DropShelfStore.h"
#include "shelf/DropShelfView.h"
#include "shelf/ShelfItemRow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

using namespace corvane;

namespace {

class DropShelfPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.simDisplays().setDisplays({SimDisplays::make(1, QRectF(0, 0, 1920, 1080), 25),
                                        SimDisplays::make(2, QRectF(1920, 200, 1280, 800), 0, 60)});
    store.setPanel(&panel);
  }

  // Runs the queued window work and lets any fade finish.
  void settle() {
    // Half a second outlasts the fades, and the event loop pass then lets Qt deliver what is still
    // posted.
    platform.advance(0.5);
    QCoreApplication::processEvents();
  }

  SimPlatform platform;
  // The store starts without a panel because the panel's constructor needs the store. SetUp()
  // closes the circle.
  DropShelfStore store{platform.clock(), platform.mainScheduler(), nullptr};
  DropShelfPanel panel{platform, store};
};

}  // namespace

TEST_F(DropShelfPanelTest, ShowingUnderAPointIsQueuedPlacedOnThatDisplayAndFadedIn) {
  // The 340×240 window is centred on the point: 2560 - 170 = 2390 and 600 - 120 = 480.
  panel.show(QPointF(2560, 600));
  EXPECT_FALSE(panel.isVisible());
  platform.runDue();
  EXPECT_TRUE(panel.isVisible());
  EXPECT_EQ(panel.pos(), QPoint(2390, 480));
  EXPECT_EQ(panel.lastUserOrigin(), QPointF(2390, 480));
  EXPECT_TRUE(panel.isFadingIn());
  platform.advance(DropShelfPanel::kFadeInSeconds / 2);
  // Wide bounds, so the test does not depend on the exact curve of the fade.
  EXPECT_GT(panel.windowOpacity(), 0.2);
  EXPECT_LT(panel.windowOpacity(), 0.8);
  settle();
  EXPECT_DOUBLE_EQ(panel.windowOpacity(), 1.0);
  EXPECT_EQ(panel.size(), QSize(340, 240));
  EXPECT_TRUE(panel.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(panel.windowFlags() & Qt::WindowDoesNotAcceptFocus);
}

TEST_F(DropShelfPanelTest, ShowingAShownPanelNeverFadesAndOnlyMovesForAPoint) {
  panel.show(QPointF(960, 540));
  settle();
  panel.show(std::nullopt);
  platform.runDue();
  EXPECT_EQ(panel.pos(), QPoint(790, 420));
  EXPECT_FALSE(panel.isFadingIn());
  EXPECT_DOUBLE_EQ(panel.windowOpacity(), 1.0);

  // Centring on (3,3) would leave the screen, so the origin is held 20 from the left edge and 20
  // below the 25 high top bar, at y = 45.
  panel.show(QPointF(3, 3));
  platform.runDue();
  EXPECT_EQ(panel.pos(), QPoint(20, 45));
  EXPECT_FALSE(panel.isFadingIn());
  EXPECT_DOUBLE_EQ(panel.windowOpacity(), 1.0);
}

TEST_F(DropShelfPanelTest, ReopensWhereTheUserLeftItUntilThatDisplayIsGone) {
  panel.show(std::nullopt);
  settle();
  // 1920 - 340 - 24 = 1556 across, and 25 + 24 = 49 down.
  EXPECT_EQ(panel.pos(), QPoint(1556, 49));  // top-right of the main display
  panel.move(2100, 400);                     // the user drags it to the second display
  QCoreApplication::processEvents();
  EXPECT_EQ(panel.lastUserOrigin(), QPointF(2100, 400));
  panel.hide();
  settle();
  EXPECT_FALSE(panel.isVisible());
  panel.move(10, 10);  // moves while hidden are not remembered
  QCoreApplication::processEvents();
  panel.show(std::nullopt);
  settle();
  EXPECT_EQ(panel.pos(), QPoint(2100, 400));

  panel.hide();
  settle();
  // The remembered origin (2100,400) now touches no display, so the panel falls back to the corner
  // of the main one.
  platform.simDisplays().setDisplays({SimDisplays::make(1, QRectF(0, 0, 1920, 1080), 25)});
  panel.show(std::nullopt);
  settle();
  EXPECT_EQ(panel.pos(), QPoint(1556, 49));
}

TEST_F(DropShelfPanelTest, HidingFadesOutAndAShowDuringTheFadeWins) {
  panel.hide();
  platform.runDue();
  EXPECT_FALSE(panel.isFadingOut());  // not visible: nothing to do

  panel.show(std::nullopt);
  settle();
  panel.hide();
  platform.runDue();
  EXPECT_TRUE(panel.isFadingOut());
  platform.advance(0.09);
  // Called part way through the fade. Settling afterwards gives a leftover end-of-fade hide the
  // chance to run, which would close the window again.
  panel.show(std::nullopt);
  settle();
  EXPECT_TRUE(panel.isVisible());
  EXPECT_DOUBLE_EQ(panel.windowOpacity(), 1.0);

  panel.hide();
  platform.advance(DropShelfPanel::kFadeOutSeconds + 0.05);
  EXPECT_FALSE(panel.isVisible());
}

TEST_F(DropShelfPanelTest, SynthesisedDragHoversAndDropsIntoTheStore) {
  DropShelfHostView* host = panel.hostView();
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile("/tmp/one.txt"), QUrl::fromLocalFile("/tmp/two.txt")});
  // The text names the same two files. It must not add a third item next to the URLs.
  mime.setText("/tmp/one.txt /tmp/two.txt");

  QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                        Qt::NoModifier);
  QApplication::sendEvent(host, &enter);
  EXPECT_TRUE(enter.isAccepted());
  // The source offers both copy and move. Choosing copy matters, because a source may delete its
  // originals after a move.
  EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
  EXPECT_FALSE(store.isHoveringDropZone());  // queued
  platform.runDue();
  EXPECT_TRUE(store.isHoveringDropZone());
  EXPECT_TRUE(host->shelfView()->isHovering());

  // Qt sends no leave event after a drop, so the drop itself has to end the hover state.
  QDropEvent drop(QPointF(100, 100), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(host, &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_TRUE(store.items().isEmpty());  // delivered after the drop returns
  platform.runDue();
  ASSERT_EQ(store.items().size(), 2);
  // Files are added in the order given, each on top, so the last one comes first.
  EXPECT_EQ(store.items()[0].title, "two.txt");
  EXPECT_FALSE(store.isHoveringDropZone());
  EXPECT_TRUE(store.isVisible());
  settle();
  EXPECT_TRUE(panel.isVisible());
  EXPECT_EQ(host->shelfView()->rows().size(), 2);

  // A drag with nothing readable is hovered but the drop is refused.
  QMimeData promise;
  promise.setData("application/x-kde-cutselection", "1");
  QDropEvent empty(QPointF(5, 5), Qt::CopyAction, &promise, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(host, &empty);
  EXPECT_FALSE(empty.isAccepted());
  platform.runDue();
  EXPECT_EQ(store.items().size(), 2);
}

TEST_F(DropShelfPanelTest, StoreDrivesThePanel) {
  // Adding an item opens the panel without a point, hence the resting corner.
  store.addText("hello");
  settle();
  EXPECT_TRUE(panel.isVisible());
  EXPECT_EQ(panel.pos(), QPoint(1556, 49));
  store.clearAll();
  settle();
  EXPECT_FALSE(panel.isVisible());
  EXPECT_FALSE(store.isVisible());
}

TEST_F(DropShelfPanelTest, BackgroundMovesTheWindowButRowsDoNot) {
  store.addText("row");
  settle();
  DropShelfHostView* host = panel.hostView();
  EXPECT_NE(host->cursor().shape(), Qt::OpenHandCursor);
  // Sends a press, a move and a release straight to the widget. The move carries no button of its
  // own, only the held left one, as Qt does for real moves.
  auto pressAndDrag = [](QWidget* target) {
    const QPointF at(5, 5), by(30, 12);
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent move(QEvent::MouseMove, at + by, target->mapToGlobal(at) + by, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, at + by, target->mapToGlobal(at) + by, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    QCoreApplication::processEvents();
  };
  const QPoint start = panel.pos();
  // Qt passes an ignored mouse event on to the parent widget, so this guards against a press on a
  // row reaching the background and moving the window.
  pressAndDrag(host->shelfView()->rows().first());
  EXPECT_EQ(panel.pos(), start);
  pressAndDrag(host);
  EXPECT_EQ(panel.pos(), start + QPoint(30, 12));
  // A drag by the background counts as the user's choice of place and is remembered.
  EXPECT_EQ(panel.lastUserOrigin(), QPointF(start + QPoint(30, 12)));
}
