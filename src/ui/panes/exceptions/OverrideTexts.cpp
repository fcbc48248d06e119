/*
 * Formats numbers for the override rows; frames() rounds while inheritedFrames() truncates, so
 * 15.7 reads "16 frames" in one and "Inheriting (15 frames)" in the other.
 */
#include "ui/panes/exceptions/OverrideTexts.h"

#include <cmath>
#include <limits>

namespace corvane::OverrideTexts {

QString multiplier(double value) {
  return QString::asprintf("%.2fx", value);
}

QString whole(double value) {
  return QString::asprintf("%.0f", value);
}

QString integerPart(double value) {
  const double truncated = std::trunc(value);
  // The largest qint64 rounds up to 2^63 as a double, which no longer fits, hence >= above; the
  // smallest is exact and may be converted.
  if (!std::isfinite(truncated) || truncated < double(std::numeric_limits<qint64>::min()) ||
      truncated >= double(std::numeric_limits<qint64>::max()))
    return QString::asprintf("%g", value);
  return QString::number(qint64(truncated));
}

QString inheriting(const QString& text) {
  return QStringLiteral("Inheriting (") + text + QLatin1Char(')');
}

QString frames(double value) {
  return whole(value) + QStringLiteral(" frames");
}

QString inheritedFrames(double value) {
  return inheriting(integerPart(value) + QStringLiteral(" frames"));
}

}  // namespace corvane::OverrideTexts
