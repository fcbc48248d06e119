#pragma once

#include "diagnostics/CrashSignalHandler.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace corvane {

// What the next launch makes of a hand-over file.
struct CrashReportSummary {
  QString title;
  QString message;
  QJsonObject details;  // crashType, crashName, isCrash, and reason when there is one
  QString logText;
};

// Crash capture: writes a hand-over file when the process dies of a fatal signal or
// an uncaught C++ exception, and reports that file at the next launch.
class CrashReporter {
 public:
  // Receives a crash found at launch (the issue reporter's recordCrash).
  using CrashSink = std::function<void(const QString& title, const QString& message,
                                       const QJsonObject& details, const QString& logText)>;

  // `filePath` is the hand-over file; its folder is created now.
  CrashReporter(QString filePath, CrashSink sink);
  // Our reports are a few kilobytes; a larger file was not written by us and is dropped unread.
  static constexpr qint64 kMaxReportBytes = 1 << 20;

  // Writes into the application data folder and hands crashes to the issue reporter.
  static CrashReporter& shared();
  // The install step: shared() plus its handlers. Running it again changes nothing.
  static void installHandlers();
  // "<AppDataLocation>/pending_crash_report.log", or under the temporary folder.
  static QString defaultFilePath();

  // Makes this instance the one the handlers write for: prepares the folder and path,
  // installs the terminate handler and the signal handlers.
  void install();
  QString crashReportFilePath() const { return filePath_; }
  // Creates the folder and hands the path to the signal handler. Failures are ignored.
  void prepareCrashDirectory();

  // Reads, removes and reports a hand-over file left by the previous run. Returns
  // true when a crash was handed to the sink.
  bool checkAndReportPendingCrash();
  void parseAndDispatchCrashReport(const QString& text);
  static CrashReportSummary parseCrashReport(const QString& text);
  // The line before the stack in every report.
  static constexpr char kStackMarker[] = "--- STACK TRACE ---";

  // The uncaught-exception path (from the terminate handler): writes the exception
  // report atomically, restores native input and logs the crash.
  void handleUncaughtException(const QString& name, const std::optional<QString>& reason,
                               const QStringList& stackSymbols);
  static QString exceptionReportText(const QString& name, const std::optional<QString>& reason,
                                     const QString& timestamp, const QStringList& stackSymbols);

  static QString signalName(int signal);

 private:
  QString filePath_;
  CrashSink sink_;
};

}  // namespace corvane
