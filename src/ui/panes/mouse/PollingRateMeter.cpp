/*
 * Counts pointer events through a global monitor and lets a repeating task turn the count into a
 * rate. start registers both and stop removes both, with an id of 0 standing for none; sample, run
 * by the timer, moves the count into the current and peak rates. The static helpers work on the
 * rate they are given and touch no state.
 */
#include "ui/panes/mouse/PollingRateMeter.h"

#include <algorithm>

namespace corvane {

PollingRateMeter::PollingRateMeter(EventTapService& taps, MainScheduler& scheduler, QObject* parent)
    : QObject(parent), taps_(taps), scheduler_(scheduler) {}

PollingRateMeter::~PollingRateMeter() {
  stop();
}

uint64_t PollingRateMeter::eventMask() {
  return eventMaskBit(EventType::mouseMoved) | eventMaskBit(EventType::leftMouseDragged) |
         eventMaskBit(EventType::rightMouseDragged) | eventMaskBit(EventType::otherMouseDragged);
}

void PollingRateMeter::start() {
  // A second start never leaves a second monitor or timer behind.
  stop();
  monitor_ = taps_.addGlobalMonitor(eventMask(), [this](const InputEvent&) { ++eventCount_; });
  const bool refused = monitor_ == 0;
  // Without a monitor no timer is made, so isMeasuring stays false after a refusal.
  if (!refused) timer_ = scheduler_.repeatEvery(kSampleInterval, [this] { sample(); }, this);
  if (refused != refused_) {
    refused_ = refused;
    emit changed();
  }
}

void PollingRateMeter::stop() {
  if (monitor_ != 0) taps_.removeGlobalMonitor(monitor_);
  monitor_ = 0;
  if (timer_ != 0) scheduler_.cancel(timer_);
  timer_ = 0;
}

void PollingRateMeter::sample() {
  // Half a second of events, doubled, gives a second: 63 events make 126 Hz, the lowest gaming
  // rate, while 62 make 124, still office.
  const int64_t n = eventCount_ * 2;
  eventCount_ = 0;
  // A quiet half second keeps the last measured rate.
  if (n <= 0) return;
  currentHz_ = n;
  maxHz_ = std::max(maxHz_, n);
  emit changed();
}

PollingRateMeter::Grade PollingRateMeter::grade(int64_t hz) {
  if (hz >= 500) return Grade::pro;
  if (hz >= 126) return Grade::gaming;
  return Grade::office;
}

QString PollingRateMeter::gradeText(Grade grade) {
  switch (grade) {
    case Grade::pro:
      return QStringLiteral("Pro 1000Hz");
    case Grade::gaming:
      return QStringLiteral("Gaming");
    case Grade::office:
      break;
  }
  return QStringLiteral("Office");
}

QString PollingRateMeter::intervalText(int64_t hz) {
  if (hz < 1) return QStringLiteral("--");
  return QString::asprintf("%.1f ms", 1000.0 / double(hz));
}

double PollingRateMeter::fillFraction(int64_t hz) {
  return std::clamp(double(hz) / 1000.0, 0.0, 1.0);
}

}  // namespace corvane
