#pragma once

#include <QString>

namespace corvane {

// A count and its noun, in the singular for one: "1 Slice", "3 Slices".
inline QString counted(qsizetype count, const QString& one, const QString& many) {
  return QString::number(count) + QLatin1Char(' ') + (count == 1 ? one : many);
}

}  // namespace corvane
