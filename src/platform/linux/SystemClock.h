/*
 * Gives elapsed seconds on a monotonic clock, which changes to the system time cannot move, and
 * the date separately, in UTC.
 */
#pragma once

#include "platform/Clock.h"

#include <chrono>

namespace corvane {

class SystemClock : public Clock {
 public:
  double now() const override {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }
  QDateTime currentDate() const override { return QDateTime::currentDateTimeUtc(); }
};

}  // namespace corvane
