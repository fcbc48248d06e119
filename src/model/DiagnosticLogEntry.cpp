#include "model/DiagnosticLogEntry.h"

namespace corvane {

QString DiagnosticLogEntry::formattedLine() const {
  // Columns are padded or cut to a fixed width so the block lines up in a plain-text report.
  QString line = QStringLiteral("  [");
  line += timestamp.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  line += QStringLiteral("] [");
  line += toString(level).leftJustified(7, QLatin1Char(' '), true);
  line += QStringLiteral("] ");
  line += (QLatin1Char('[') + category + QLatin1Char(']')).leftJustified(14, QLatin1Char(' '), true);
  line += QLatin1Char(' ');
  line += message;
  if (details && !details->isEmpty()) line += QStringLiteral(" (Details: ") + *details + QLatin1Char(')');
  line += QLatin1Char('\n');
  return line;
}

}  // namespace corvane
