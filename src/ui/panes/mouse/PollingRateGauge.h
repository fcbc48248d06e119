#pragma once

#include "ui/ThemeCard.h"

namespace corvane {

class EventTapService;
class MainScheduler;
class PollingRateMeter;
class ThemedLabel;

// The "Hardware Polling Rate" card of the Mouse tab: a ring dial with the measured rate, the
// peak, a grade and the interval between reports. It measures while it is on screen (the meter
// starts when it is shown and stops when it is hidden or destroyed); where the platform refuses
// to let it watch the pointer it shows "not measured" rather than a rate.
class PollingRateGauge : public ThemeCard {
  Q_OBJECT
 public:
  PollingRateGauge(EventTapService& taps, MainScheduler& scheduler, QWidget* parent = nullptr);
  ~PollingRateGauge() override;

  PollingRateMeter& meter() const { return *meter_; }

  // What the card shows now.
  QString readoutText() const;
  QString peakText() const;
  QString gradeText() const;
  QColor gradeColor() const;
  QString intervalText() const;
  QString hintText() const;
  double fillFraction() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  class Dial;
  class Badge;
  void refresh();

  PollingRateMeter* meter_;
  Dial* dial_;
  ThemedLabel* peak_;
  ThemedLabel* hint_;
  Badge* grade_;
  Badge* interval_;
};

}  // namespace corvane
