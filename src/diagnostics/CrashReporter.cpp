/*
 * Writes a report when an uncaught exception ends the process, and picks up a report from the
 * previous run. The terminate handler finds the active reporter through a global pointer, extracts
 * the exception's type and text, and lets the reporter write them before aborting. Fatal signals
 * are handled by CrashSignalHandler, which writes to the same path, handed over by
 * prepareCrashDirectory. On the next launch, checkAndReportPendingCrash reads and removes the
 * file, parses it and passes the summary to the sink.
 */
#include "diagnostics/CrashReporter.h"

#include "platform/BoundedFile.h"
#include "platform/ConsoleLine.h"
#include "platform/InputSafetyHooks.h"

#include "diagnostics/AnalyticsService.h"
#include "model/DiagnosticLogger.h"
#include "platform/SafeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <cxxabi.h>
#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

namespace corvane {

namespace {
// Not owned. The reporter that was installed last must outlive every possible terminate call, as
// the function-local static in shared() is meant to.
std::atomic<CrashReporter*> gActiveReporter{nullptr};
std::atomic<bool> gInTerminate{false};

const QString kStackMarker = QString::fromLatin1(CrashReporter::kStackMarker);
const QString kNoReason = QStringLiteral("No reason provided");

// The demangler allocates its result with malloc, hence the free deleter. If demangling fails, the
// mangled name is used.
QString typeName(const std::type_info* type) {
  if (!type) return QStringLiteral("unknown exception");
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), std::free);
  return QString::fromUtf8(status == 0 && demangled ? demangled.get() : type->name());
}

QStringList currentStackSymbols() {
  void* frames[64];
  const int count = ::backtrace(frames, 64);
  QStringList lines;
  std::unique_ptr<char*, void (*)(void*)> symbols(::backtrace_symbols(frames, count), std::free);
  if (!symbols) return lines;
  for (int i = 0; i < count; ++i) lines << QString::fromLocal8Bit(symbols.get()[i]);
  return lines;
}

// Terminate can also be called with no exception in flight, or before a reporter is installed;
// then nothing is written here and the process goes straight to abort.
[[noreturn]] void terminateHandler() {
  // A second terminate (an exception thrown while reporting) goes straight to abort.
  if (!gInTerminate.exchange(true)) {
    CrashReporter* reporter = gActiveReporter.load(std::memory_order_acquire);
    if (std::exception_ptr exception = std::current_exception(); exception && reporter) {
      const QString name = typeName(abi::__cxa_current_exception_type());
      std::optional<QString> reason;
      // Rethrowing is the way to get from an exception_ptr to what(). Exceptions not derived from
      // std::exception, and those with an empty text, leave the reason unset.
      try {
        std::rethrow_exception(exception);
      } catch (const std::exception& e) {
        if (e.what() && *e.what()) reason = QString::fromUtf8(e.what());
      } catch (...) {
      }
      reporter->handleUncaughtException(name, reason, currentStackSymbols());
    }
  }
  std::abort();
}
}  // namespace

CrashReporter::CrashReporter(QString filePath, CrashSink sink)
    : filePath_(std::move(filePath)), sink_(std::move(sink)) {
  prepareCrashDirectory();
}

QString CrashReporter::defaultFilePath() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (base.isEmpty()) base = QDir::tempPath() + QStringLiteral("/Corvane");
  return base + QStringLiteral("/pending_crash_report.log");
}

void CrashReporter::prepareCrashDirectory() {
  QDir().mkpath(QFileInfo(filePath_).absolutePath());
  // The encoded bytes only need to live for this call, because setReportPath copies them into its
  // own buffer.
  const QByteArray path = QFile::encodeName(filePath_);
  CrashSignalHandler::setReportPath(path.constData());
}

// The sink looks up the analytics service when a crash is reported, not when the reporter is
// built.
CrashReporter& CrashReporter::shared() {
  static CrashReporter reporter(defaultFilePath(), [](const QString& title, const QString& message,
                                                      const QJsonObject& details, const QString& logText) {
    AnalyticsService::shared().recordCrash(title, message, details, logText);
  });
  return reporter;
}

void CrashReporter::installHandlers() {
  shared().install();
}

void CrashReporter::install() {
  // Repeated although the constructor did it: the signal handler knows a single path, and another
  // reporter constructed in the meantime would have replaced it.
  prepareCrashDirectory();
  // The release store pairs with the acquire load in the terminate handler, and it comes before
  // set_terminate so that the handler finds a reporter from its first call.
  gActiveReporter.store(this, std::memory_order_release);
  std::set_terminate(terminateHandler);
  CrashSignalHandler::install();
}

// The result may point into the local buffer, so it is copied into a QString before returning.
QString CrashReporter::signalName(int signal) {
  char buffer[32];
  return QString::fromLatin1(CrashSignalHandler::signalName(signal, buffer, sizeof buffer));
}

// This layout is what parseCrashReport reads back, so a changed label must be changed there too.
QString CrashReporter::exceptionReportText(const QString& name, const std::optional<QString>& reason,
                                           const QString& timestamp, const QStringList& stackSymbols) {
  return QStringLiteral("TYPE: Exception\nNAME: ") + name + QStringLiteral("\nREASON: ") +
         reason.value_or(kNoReason) + QStringLiteral("\nTIMESTAMP: ") + timestamp + QLatin1Char('\n') +
         kStackMarker + QLatin1Char('\n') + stackSymbols.join(QLatin1Char('\n'));
}

// The report file comes first, so a failure while restoring input or logging cannot prevent the
// attempt to write it.
void CrashReporter::handleUncaughtException(const QString& name, const std::optional<QString>& reason,
                                            const QStringList& stackSymbols) {
  const QString timestamp = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
  // Only a report that is really on disk keeps the abort's signal report out.
  if (!SafeFile::write(filePath_, exceptionReportText(name, reason, timestamp, stackSymbols).toUtf8()))
    CrashSignalHandler::markExceptionReportWritten();
  InputSafetyHooks::restoreNativeInput();
  DiagnosticLogger::shared().logError(QStringLiteral("Crash"),
                                      QStringLiteral("Fatal Uncaught Exception: ") + name,
                                      reason.value_or(kNoReason));
}

bool CrashReporter::checkAndReportPendingCrash() {
  SafeFile::removeStaleTemporaries(filePath_);
  // exists() follows links and is false for a dangling one, so links are tested separately;
  // otherwise such a link would never be cleared away.
  if (!QFileInfo(filePath_).exists() && !QFileInfo(filePath_).isSymLink()) return false;
  const BoundedFile::Result file = BoundedFile::read(filePath_, kMaxReportBytes, BoundedFile::Links::refuse);
  if (!file.ok()) {
    // An unreadable, oversized or linked file is removed as well, or it would be met again at each
    // launch. For a link, this removes the link and not its target.
    QFile::remove(filePath_);
    return false;
  }
  const QByteArray& bytes = file.data;
  // Stateless makes a multi-byte character cut off at the end count as an error instead of being
  // held back for a next chunk.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder.decode(bytes);
  if (decoder.hasError()) {
    QFile::remove(filePath_);
    return false;
  }
  // Removed before dispatch, so a crash inside the sink cannot make the same report come back at
  // every launch. The price is that a report whose delivery fails is not retried from this file.
  QFile::remove(filePath_);
  if (text.trimmed().isEmpty()) return false;
  parseAndDispatchCrashReport(text);
  return true;
}

void CrashReporter::parseAndDispatchCrashReport(const QString& text) {
  const CrashReportSummary summary = parseCrashReport(text);
  ConsoleLine::write(
      QStringLiteral("[Corvane CrashReporter] Previous session crash detected: %1. Reporting it.").arg(summary.title));
  if (sink_) sink_(summary.title, summary.message, summary.details, summary.logText);
}

}  // namespace corvane
