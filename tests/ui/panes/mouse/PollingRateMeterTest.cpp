/*
 * Feeds a chosen number of simulated pointer events to the polling-rate meter, advances the clock
 * by one sample interval, and checks what the meter and the gauge around it report. The meter
 * registers an event monitor on start, counts what arrives, and turns the count into a rate at
 * each tick. The gauge starts it when shown and stops it when hidden, so the monitor count tells
 * whether measuring is really switched on or off.
 */
#include "ui/panes/mouse/PollingRateMeter.h"

#include "platform/sim/SimPlatform.h"
#include "ui/SmoothTheme.h"
#include "ui/panes/mouse/PollingRateGauge.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

class PollingRateMeterTest : public ::testing::Test {
 protected:
  // With animations off, the gauge's values can be compared straight after a sample.
  PollingRateMeterTest() { SmoothTheme::setAnimationsEnabled(false); }

  // `n` pointer moves reach the monitor, then half a second passes.
  void halfSecond(int n, EventType type = EventType::mouseMoved) {
    // The x position cycles through 10 to 16, so consecutive moves differ in place.
    for (int i = 0; i < n; ++i) platform.simEventTaps().deliver(InputEvent(type, QPointF(10 + i % 7, 20)));
    platform.advance(PollingRateMeter::kSampleInterval);
  }

  SimPlatform platform;
};

TEST_F(PollingRateMeterTest, EventsPerHalfSecondGiveRateGradeIntervalAndFill) {
  // The rows share one meter, so their order matters. 60 events in half a second give 120 Hz, an
  // interval of 1000 / 120 = 8.3 ms and a fill of 120 / 1000 = 0.12. The fill stops at 1.0, and
  // the peak starts at 1000 and keeps the 1200 reached by the 600-event row in the rows after it.
  struct Case {
    int events;
    int64_t hz;
    const char* grade;
    const char* interval;
    double fill;
    int64_t peak;
  } cases[] = {
      {60, 120, "Office", "8.3 ms", 0.12, 1000},
      {62, 124, "Office", "8.1 ms", 0.124, 1000},
      {63, 126, "Gaming", "7.9 ms", 0.126, 1000},
      {249, 498, "Gaming", "2.0 ms", 0.498, 1000},
      {250, 500, "Pro 1000Hz", "2.0 ms", 0.5, 1000},
      {600, 1200, "Pro 1000Hz", "0.8 ms", 1.0, 1200},
      {1, 2, "Office", "500.0 ms", 0.002, 1200},
      {0, 2, "Office", "500.0 ms", 0.002, 1200},  // a quiet half second changes nothing
      {500, 1000, "Pro 1000Hz", "1.0 ms", 1.0, 1200},
  };
  PollingRateGauge gauge(platform.eventTaps(), platform.mainScheduler());
  gauge.show();
  PollingRateMeter& meter = gauge.meter();
  // Before the pointer moves: 1000 Hz, full ring, peak 1000.
  EXPECT_EQ(gauge.readoutText(), QStringLiteral("1000"));
  EXPECT_EQ(gauge.peakText(), QStringLiteral("Peak: 1000 Hz"));
  EXPECT_EQ(gauge.gradeText(), QStringLiteral("Pro 1000Hz"));
  EXPECT_EQ(gauge.gradeColor(), SmoothTheme::green());
  EXPECT_EQ(gauge.intervalText(), QStringLiteral("1.0 ms"));
  EXPECT_DOUBLE_EQ(gauge.fillFraction(), 1.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.events);
    halfSecond(c.events);
    EXPECT_EQ(meter.currentHz(), c.hz);
    EXPECT_EQ(meter.maxHz(), c.peak);
    // Each sample empties the counter; otherwise the next rate would include old events.
    EXPECT_EQ(meter.eventCount(), 0);
    EXPECT_EQ(gauge.readoutText(), QString::number(c.hz));
    EXPECT_EQ(gauge.gradeText(), QString::fromLatin1(c.grade));
    EXPECT_EQ(gauge.intervalText(), QString::fromLatin1(c.interval));
    EXPECT_NEAR(gauge.fillFraction(), c.fill, 1e-12);
    EXPECT_EQ(gauge.peakText(), QStringLiteral("Peak: %1 Hz").arg(c.peak));
  }
  // A doubled count is even, so 125 and 499 cannot come from the table and are checked directly.
  EXPECT_EQ(PollingRateMeter::grade(125), PollingRateMeter::Grade::office);
  EXPECT_EQ(PollingRateMeter::grade(126), PollingRateMeter::Grade::gaming);
  EXPECT_EQ(PollingRateMeter::grade(499), PollingRateMeter::Grade::gaming);
  EXPECT_EQ(PollingRateMeter::intervalText(0), QStringLiteral("--"));
}

TEST_F(PollingRateMeterTest, CountsMovesAndDragsOnly) {
  PollingRateMeter meter(platform.eventTaps(), platform.mainScheduler());
  meter.start();
  for (EventType type : {EventType::mouseMoved, EventType::leftMouseDragged, EventType::rightMouseDragged,
                         EventType::otherMouseDragged, EventType::scrollWheel, EventType::leftMouseDown,
                         EventType::keyDown})
    platform.simEventTaps().deliver(InputEvent(type));
  EXPECT_EQ(meter.eventCount(), 4);
  // The mask has four bits set, 5, 6, 7 and 27, as many as the event types counted above.
  EXPECT_EQ(PollingRateMeter::eventMask(), 0x80000E0u);
}

TEST_F(PollingRateMeterTest, StartAndStopAreIdempotent) {
  SimEventTapService& taps = platform.simEventTaps();
  {
    PollingRateMeter meter(platform.eventTaps(), platform.mainScheduler());
    EXPECT_FALSE(meter.isMeasuring());
    meter.start();
    meter.start();
    EXPECT_EQ(taps.monitorCount(), 1);
    EXPECT_TRUE(meter.isMeasuring());
    // One timer: 250 events in a half second read as 500 Hz, not more.
    halfSecond(250);
    EXPECT_EQ(meter.currentHz(), 500);
    meter.stop();
    meter.stop();
    EXPECT_EQ(taps.monitorCount(), 0);
    EXPECT_FALSE(meter.isMeasuring());
    // Idle: nothing counted, nothing sampled; the values stay.
    halfSecond(600);
    EXPECT_EQ(meter.eventCount(), 0);
    EXPECT_EQ(meter.currentHz(), 500);
    // Started again so that the destructor has a live monitor to remove when the scope ends.
    meter.start();
    EXPECT_EQ(taps.monitorCount(), 1);
  }
  // Gone with its owner.
  EXPECT_EQ(taps.monitorCount(), 0);

  // The gauge measures while shown, and a new gauge starts again at 1000.
  auto gauge = std::make_unique<PollingRateGauge>(platform.eventTaps(), platform.mainScheduler());
  // Constructing a gauge registers nothing; showing it does.
  EXPECT_EQ(taps.monitorCount(), 0);
  gauge->show();
  EXPECT_EQ(taps.monitorCount(), 1);
  halfSecond(30);
  EXPECT_EQ(gauge->readoutText(), QStringLiteral("60"));
  gauge->hide();
  EXPECT_EQ(taps.monitorCount(), 0);
  gauge->show();
  EXPECT_EQ(taps.monitorCount(), 1);
  // Destroyed while still shown, so the monitor has to go without a hide() from the test.
  gauge.reset();
  EXPECT_EQ(taps.monitorCount(), 0);
  PollingRateGauge fresh(platform.eventTaps(), platform.mainScheduler());
  EXPECT_EQ(fresh.readoutText(), QStringLiteral("1000"));
}

TEST_F(PollingRateMeterTest, RefusedMonitorShowsNotMeasured) {
  // Refusal has to be set before show(), which is when the monitor is requested.
  platform.simEventTaps().setRefusesMonitors(true);
  PollingRateGauge gauge(platform.eventTaps(), platform.mainScheduler());
  gauge.show();
  EXPECT_TRUE(gauge.meter().isRefused());
  EXPECT_FALSE(gauge.meter().isMeasuring());
  // Counted events would read 600 Hz here, so the placeholders below show that none were used.
  halfSecond(300);
  EXPECT_EQ(gauge.readoutText(), QStringLiteral("--"));
  EXPECT_EQ(gauge.peakText(), QStringLiteral("Peak: -- Hz"));
  EXPECT_EQ(gauge.gradeText(), QStringLiteral("Not measured"));
  EXPECT_EQ(gauge.intervalText(), QStringLiteral("--"));
  EXPECT_DOUBLE_EQ(gauge.fillFraction(), 0);
  EXPECT_TRUE(gauge.hintText().startsWith(QStringLiteral("Not measured")));

  // Allowed again on the next showing: it measures.
  platform.simEventTaps().setRefusesMonitors(false);
  // The monitor is requested again on showing, so the gauge has to be hidden first.
  gauge.hide();
  gauge.show();
  EXPECT_FALSE(gauge.meter().isRefused());
  halfSecond(100);
  EXPECT_EQ(gauge.readoutText(), QStringLiteral("200"));
  EXPECT_EQ(gauge.hintText(), QStringLiteral("Move cursor to measure real-time USB/Bluetooth report frequency."));
}

}  // namespace
}  // namespace corvane
