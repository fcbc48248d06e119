#pragma once

#include "platform/Clock.h"

#include <atomic>

namespace corvane {

// A clock that moves only when a test advances it. Readable from any thread.
class SimClock : public Clock {
 public:
  explicit SimClock(double start = 1000.0,
                    QDateTime startDate = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC))
      : now_(start), start_(start), startDate_(std::move(startDate)) {}

  double now() const override { return now_.load(std::memory_order_acquire); }
  QDateTime currentDate() const override {
    return startDate_.addMSecs(qint64((now() - start_) * 1000.0 + (now() >= start_ ? 0.5 : -0.5)));
  }
  void setNow(double t) { now_.store(t, std::memory_order_release); }
  void advance(double seconds) { setNow(now() + seconds); }

 private:
  std::atomic<double> now_;
  double start_;
  QDateTime startDate_;
};

}  // namespace corvane
