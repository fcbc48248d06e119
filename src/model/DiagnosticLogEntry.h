#pragma once

#include "model/DiagnosticLogLevel.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

namespace corvane {

// One event of the diagnostic log.
struct DiagnosticLogEntry {
  QUuid id;
  QDateTime timestamp;
  DiagnosticLogLevel level = DiagnosticLogLevel::info;
  QString category;
  QString message;
  std::optional<QString> details;

  // The entry's line of the support report's log block, ending with a line feed.
  QString formattedLine() const;

  friend bool operator==(const DiagnosticLogEntry&, const DiagnosticLogEntry&) = default;
};

}  // namespace corvane
