#pragma once

#include "platform/EventTapService.h"
#include "platform/MainScheduler.h"

#include <QObject>
#include <QString>

#include <cstdint>

namespace corvane {

// How fast the pointer reports: counts the pointer moves and drags that a global monitor sees,
// and every half second turns the count into reports per second. Before the first half second
// with events it reads 1000 Hz, and the peak never drops below that. Where the platform refuses
// the monitor it measures nothing and says so (isRefused) instead of showing a rate.
// Main thread; the monitor's handler only adds one to a counter.
class PollingRateMeter : public QObject {
  Q_OBJECT
 public:
  enum class Grade { office, gaming, pro };

  static constexpr double kSampleInterval = 0.5;
  static constexpr int64_t kInitialHz = 1000;

  PollingRateMeter(EventTapService& taps, MainScheduler& scheduler, QObject* parent = nullptr);
  ~PollingRateMeter() override;

  // Idle or measuring → measuring, with exactly one monitor and one timer.
  void start();
  // → idle. The rates and the count keep their values.
  void stop();

  bool isMeasuring() const { return timer_ != 0; }
  // The last start found no monitor to be had: nothing is measured until a start succeeds.
  bool isRefused() const { return refused_; }
  int64_t currentHz() const { return currentHz_; }
  int64_t maxHz() const { return maxHz_; }
  int64_t eventCount() const { return eventCount_; }

  // The pointer moves and drags (mouse moved, left, right and other dragged).
  static uint64_t eventMask();
  static Grade grade(int64_t hz);
  static QString gradeText(Grade grade);
  // "%.1f ms" of 1000 ÷ hz, or "--" below 1 Hz.
  static QString intervalText(int64_t hz);
  // The ring's share: hz ÷ 1000, at most 1.
  static double fillFraction(int64_t hz);

 signals:
  // The rates or the refused state changed.
  void changed();

 private:
  void sample();

  EventTapService& taps_;
  MainScheduler& scheduler_;
  EventTapService::MonitorId monitor_ = 0;
  MainScheduler::TaskId timer_ = 0;
  bool refused_ = false;
  int64_t currentHz_ = kInitialHz;
  int64_t maxHz_ = kInitialHz;
  int64_t eventCount_ = 0;
};

}  // namespace corvane
