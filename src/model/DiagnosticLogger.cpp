/*
 * Keeps recent log entries in a fixed ring and hands out copies of them. The level-specific
 * methods all funnel into log(), which builds the entry before taking the mutex and holds the lock
 * just for the ring update. Readers take the same mutex and copy entries out, so no reference into
 * the ring escapes. The text block is formatted from such copies after the lock is released.
 */
#include "model/DiagnosticLogger.h"

#include <QRandomGenerator>

#include <algorithm>
#include <utility>

namespace corvane {

DiagnosticLogger::DiagnosticLogger(DateSource now)
    : now_(std::move(now)), idPrefix_(QRandomGenerator::system()->generate64()) {
  // A new logger therefore starts with one info entry. The call is possible here because every
  // member is initialised before the constructor body runs.
  logInfo(QStringLiteral("System"), QStringLiteral("Corvane Diagnostic Event Logging initialized"));
}

DiagnosticLogger& DiagnosticLogger::shared() {
  static DiagnosticLogger logger;
  return logger;
}

void DiagnosticLogger::logInfo(const QString& category, const QString& message,
                               const std::optional<QString>& details) {
  log(DiagnosticLogLevel::info, category, message, details);
}

void DiagnosticLogger::logWarning(const QString& category, const QString& message,
                                  const std::optional<QString>& details) {
  log(DiagnosticLogLevel::warning, category, message, details);
}

void DiagnosticLogger::logError(const QString& category, const QString& message,
                                const std::optional<QString>& details) {
  log(DiagnosticLogLevel::error, category, message, details);
}

QUuid DiagnosticLogger::nextId() {
  // Relaxed order is enough: the ids only need distinct numbers, and the counter publishes no
  // other data.
  const quint64 n = idCounter_.fetch_add(1, std::memory_order_relaxed);
  // Version 4 and RFC 4122 variant bits, as a random UUID carries.
  const quint64 high = (idPrefix_ & ~quint64(0xF000)) | 0x4000;
  // The top two bits become binary 10 and the other 62 carry the counter: n = 5 gives
  // 0x8000000000000005, so the id ends in 8000-000000000005.
  const quint64 low = (n & ~(quint64(0xC) << 60)) | (quint64(0x8) << 60);
  return QUuid(uint(high >> 32), ushort(high >> 16), ushort(high), uchar(low >> 56), uchar(low >> 48),
               uchar(low >> 40), uchar(low >> 32), uchar(low >> 24), uchar(low >> 16), uchar(low >> 8), uchar(low));
}

void DiagnosticLogger::log(DiagnosticLogLevel level, const QString& category, const QString& message,
                           const std::optional<QString>& details) {
  // Id and time are taken before the lock, so when threads log at once the ring order may differ
  // from the order of either.
  DiagnosticLogEntry entry{nextId(),
                           now_ ? now_() : QDateTime::currentDateTimeUtc(),
                           level,
                           category,
                           message,
                           details};
  {
    std::lock_guard lock(mutex_);
    if (count_ < maxEntries) {
      std::swap(ring_[(start_ + count_) % maxEntries], entry);
      ++count_;
    } else {
      // When full, the newest entry replaces the oldest. With start_ at 0, the 101st entry lands
      // in slot 0 and start_ becomes 1; the newest is then at (1 + 99) % 100 = 0.
      std::swap(ring_[start_], entry);
      start_ = (start_ + 1) % maxEntries;
    }
  }
  // `entry` now holds the dropped entry, if any; its strings are released here, outside the lock.
}

std::vector<DiagnosticLogEntry> DiagnosticLogger::getRecentErrorsAndWarnings(int limit) const {
  std::vector<DiagnosticLogEntry> result;
  // Also keeps a negative limit from reaching reserve(), where it would turn into a huge unsigned
  // size.
  if (limit <= 0) return result;
  std::lock_guard lock(mutex_);
  result.reserve(std::min(limit, count_));
  // Walks from newest to oldest. Info entries are skipped without using up the limit, so the
  // search may run through the whole ring.
  for (int i = count_ - 1; i >= 0 && static_cast<int>(result.size()) < limit; --i) {
    const DiagnosticLogEntry& entry = ring_[(start_ + i) % maxEntries];
    if (entry.level != DiagnosticLogLevel::info) result.push_back(entry);
  }
  return result;
}

QString DiagnosticLogger::formattedErrorLogBlock(int limit) const {
  const std::vector<DiagnosticLogEntry> recent = getRecentErrorsAndWarnings(limit);
  // Info entries do not count here, and a limit of zero or less gives this text too.
  if (recent.empty())
    return QStringLiteral(
        "\u2022 No error or warning events recorded in current session (System Healthy).\n");
  QString block;
  for (const DiagnosticLogEntry& entry : recent) block += entry.formattedLine();
  return block;
}

std::vector<DiagnosticLogEntry> DiagnosticLogger::entries() const {
  std::lock_guard lock(mutex_);
  std::vector<DiagnosticLogEntry> result;
  result.reserve(count_);
  for (int i = 0; i < count_; ++i) result.push_back(ring_[(start_ + i) % maxEntries]);
  return result;
}

}  // namespace corvane
