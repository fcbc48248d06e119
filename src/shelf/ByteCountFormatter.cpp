/*
 * Turns a byte count into short decimal text, dividing by 1000 until the rounded value fits its
 * unit; a negative count keeps its sign.
 */
#include "shelf/ByteCountFormatter.h"

#include <array>
#include <cmath>

namespace corvane {

namespace {
QString trimmedNumber(double value, int decimals) {
  QString text = QString::number(value, 'f', decimals);
  // Only digits after a point may go: "2.00" becomes "2", while "100" has no point and keeps its
  // zeros.
  if (text.contains(QLatin1Char('.'))) {
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  }
  return text;
}
}  // namespace

QString ByteCountFormatter::fileStyle(qint64 bytes) {
  if (bytes == 0) return QStringLiteral("Zero KB");
  const bool negative = bytes < 0;
  const double magnitude = std::abs(double(bytes));
  const QString sign = negative ? QStringLiteral("-") : QString();
  if (magnitude < 1000) {
    return sign + QString::number(qint64(magnitude)) +
           (magnitude == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
  }
  static constexpr std::array<const char*, 7> units{"KB", "MB", "GB", "TB", "PB", "EB", "ZB"};
  size_t unit = 0;
  double value = magnitude / 1000.0;
  // Rounding comes before the unit is settled: 1,250,000 bytes is 1250 in KB, so the value becomes
  // 1.25 and one decimal makes it "1.3 MB".
  for (;;) {
    const int decimals = unit == 0 ? 0 : (unit == 1 ? 1 : 2);
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale;
    // 999,999 bytes rounds to "1,000 KB": show it in the next unit instead.
    if (rounded >= 1000.0 && unit + 1 < units.size()) {
      value /= 1000.0;
      ++unit;
      continue;
    }
    return sign + trimmedNumber(rounded, decimals) + QLatin1Char(' ') + QLatin1String(units[unit]);
  }
}

}  // namespace corvane
