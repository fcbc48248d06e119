/*
 * Tests a strip that turns wheel movement into horizontal scrolling of a row wider than itself.
 * Each test fills a strip, sends synthetic wheel events to its viewport and checks both the scroll
 * bar and whether the event was accepted. A turn that cannot move the row must stay unaccepted, so
 * that a surrounding view can use it.
 */
#include "ui/HorizontalScrollStrip.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Sends one wheel event where the pointer meets it, over the row; true when the strip took it.
bool turn(HorizontalScrollStrip& strip, QPoint angle, QPoint pixels = {}) {
  const QPointF at(10, 10);
  // The event carries no scroll phase, as from a plain mouse wheel.
  QWheelEvent wheel(at, strip.viewport()->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  // Qt events start out accepted, so without this a turn that nobody handled would count as taken.
  wheel.setAccepted(false);
  QApplication::sendEvent(strip.viewport(), &wheel);
  return wheel.isAccepted();
}

// A shown strip, 200 wide, holding a row of the given width.
void fill(HorizontalScrollStrip& strip, int rowWidth) {
  auto* row = new QWidget;
  row->setMinimumWidth(rowWidth);
  strip.setContent(row);
  strip.resize(200, 40);
  strip.show();
  // Lets the pending layout work run, so that the scroll range is known before a test reads it.
  QApplication::processEvents();
}

TEST(HorizontalScrollStripTest, AnyWheelTurnScrollsTheRowUntilAnEnd) {
  HorizontalScrollStrip strip;
  fill(strip, 1000);
  QScrollBar* bar = strip.horizontalScrollBar();
  // The range is the part of the row that does not fit: 1000 - 200 = 800.
  ASSERT_EQ(bar->maximum(), 800);
  EXPECT_FALSE(strip.widget()->autoFillBackground());

  // The cases share one scroll bar, so each value builds on the one before and the order matters.
  // An angle of 120 moves the row by 36: 0, 36, then 36 + 72 = 108, then back to 72. Pixels win
  // over the angle when both are given: 108 + 30 = 138, where the angle of 40 would have added 12.
  struct Case {
    const char* name;
    QPoint angle;
    QPoint pixels;
    int value;
    bool taken;
  } cases[] = {
      {"wheel down moves right", {0, -120}, {}, 36, true},
      {"two notches", {0, -240}, {}, 108, true},
      {"wheel up moves back", {0, 120}, {}, 72, true},
      {"sideways tilt", {-120, 0}, {}, 108, true},
      {"touchpad pixels", {-40, -10}, {-30, -8}, 138, true},
      {"far past the end stops there", {0, -12000}, {}, 800, true},
      {"at the end the turn goes on", {0, -120}, {}, 800, false},
      {"back to the start", {0, 24000}, {}, 0, true},
      {"at the start the turn goes on", {0, 120}, {}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(turn(strip, c.angle, c.pixels), c.taken);
    EXPECT_EQ(bar->value(), c.value);
  }
}

TEST(HorizontalScrollStripTest, ARowThatFitsLeavesTheWheelToTheView) {
  HorizontalScrollStrip strip;
  fill(strip, 100);
  EXPECT_FALSE(turn(strip, {0, -120}));
}

}  // namespace
}  // namespace corvane
