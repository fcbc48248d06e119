#pragma once

#include <QDateTime>

#include <cmath>

namespace corvane {

// Stored dates count seconds since 2001-01-01 00:00:00 UTC, as a double, so a
// stored value reads back exactly.
namespace ReferenceDate {

inline constexpr qint64 kUnixSecondsAtReference = 978307200;

inline double seconds(const QDateTime& date) {
  return double(date.toMSecsSinceEpoch() - kUnixSecondsAtReference * 1000) / 1000.0;
}

inline QDateTime toDateTime(double seconds) {
  return QDateTime::fromMSecsSinceEpoch(kUnixSecondsAtReference * 1000 + qint64(std::llround(seconds * 1000)),
                                        Qt::UTC);
}

}  // namespace ReferenceDate

}  // namespace corvane
