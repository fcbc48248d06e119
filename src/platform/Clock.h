#pragma once

#include <QDateTime>

namespace corvane {

// Time as the program measures it: a monotonic media time in seconds for
// intervals, and the wall-clock date for what is stored or shown.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double now() const = 0;             // monotonic seconds
  virtual QDateTime currentDate() const = 0;  // UTC wall clock
};

}  // namespace corvane
