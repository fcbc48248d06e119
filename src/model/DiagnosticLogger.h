#pragma once

#include "model/DiagnosticLogEntry.h"

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace corvane {

// The in-memory log of the last 100 notable events of this run. Nothing is
// persisted or printed; the support report reads warnings and errors back.
// Every operation may be called from any thread.
class DiagnosticLogger {
 public:
  static constexpr int maxEntries = 100;
  using DateSource = std::function<QDateTime()>;

  // `now` gives the time stamped on each entry (the wall clock when empty). It
  // is called outside the lock, from whichever thread logs.
  explicit DiagnosticLogger(DateSource now = {});
  DiagnosticLogger(const DiagnosticLogger&) = delete;
  DiagnosticLogger& operator=(const DiagnosticLogger&) = delete;

  static DiagnosticLogger& shared();

  void logInfo(const QString& category, const QString& message,
               const std::optional<QString>& details = std::nullopt);
  void logWarning(const QString& category, const QString& message,
                  const std::optional<QString>& details = std::nullopt);
  void logError(const QString& category, const QString& message,
                const std::optional<QString>& details = std::nullopt);
  void log(DiagnosticLogLevel level, const QString& category, const QString& message,
           const std::optional<QString>& details = std::nullopt);

  // The most recent warnings and errors, newest first, at most `limit` of them.
  std::vector<DiagnosticLogEntry> getRecentErrorsAndWarnings(int limit) const;
  // Those entries as the support report's text block, one line each.
  QString formattedErrorLogBlock(int limit) const;
  // Every retained entry, oldest first.
  std::vector<DiagnosticLogEntry> entries() const;

 private:
  // Entry ids: a random half drawn once per logger and a counting half, so that an entry costs
  // no draw from the system's random source yet ids stay unique across runs.
  QUuid nextId();

  DateSource now_;
  quint64 idPrefix_;
  std::atomic<quint64> idCounter_{0};
  mutable std::mutex mutex_;
  // A ring: the oldest entry sits at start_, count_ entries follow it.
  std::array<DiagnosticLogEntry, maxEntries> ring_;
  int start_ = 0;
  int count_ = 0;
};

}  // namespace corvane
