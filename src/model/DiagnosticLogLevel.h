/*
 * Defines the log severities and converts them to and from their upper-case text; the two
 * functions must be changed together so that each text reads back.
 */
#pragma once

#include <QString>

#include <optional>

namespace corvane {

// Severity of a diagnostic log entry; persisted and printed as its raw text.
enum class DiagnosticLogLevel { info, warning, error };

inline QString toString(DiagnosticLogLevel level) {
  switch (level) {
    case DiagnosticLogLevel::info:
      return QStringLiteral("INFO");
    case DiagnosticLogLevel::warning:
      return QStringLiteral("WARNING");
    case DiagnosticLogLevel::error:
      return QStringLiteral("ERROR");
  }
  // Reached only by a value outside the enumerators, which yields a null string.
  return {};
}

inline std::optional<DiagnosticLogLevel> diagnosticLogLevelFromString(const QString& raw) {
  if (raw == QLatin1String("INFO")) return DiagnosticLogLevel::info;
  if (raw == QLatin1String("WARNING")) return DiagnosticLogLevel::warning;
  if (raw == QLatin1String("ERROR")) return DiagnosticLogLevel::error;
  // The comparison is exact, so "info" or "Warning" ends here.
  return std::nullopt;
}

}  // namespace corvane
