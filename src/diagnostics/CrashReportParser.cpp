/*
 * Turns the text of a hand-over file into the title, message, details and log text that the crash
 * sink receives. One pass over the lines reads labelled header fields until the stack marker, and
 * everything after it is collected as stack. Both the signal and the exception report go through
 * the same code, so the labels and marker must stay in step with the two writers.
 */
#include "diagnostics/CrashReporter.h"

// Reading a crash report left by an earlier run, kept apart from the capture so that it can be
// exercised on its own: the file is outside input by the time it is read.
namespace corvane {

namespace {

QString trimBlanksAndTabs(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
  while (start < end && isBlank(text[start])) ++start;
  while (end > start && isBlank(text[end - 1])) --end;
  return text.mid(start, end - start);
}

}  // namespace

CrashReportSummary CrashReporter::parseCrashReport(const QString& text) {
  QString crashType = QStringLiteral("Unknown Crash");
  QString crashName;
  QString reason;
  QStringList stackLines;
  bool inStack = false;
  // Expects a line already known to start with the label, and returns the rest without outer
  // blanks and tabs.
  const auto valueOf = [](const QString& line, const QString& label) {
    QString value = line;
    value.remove(label);
    return trimBlanksAndTabs(value);
  };
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    // The order of the branches matters: once the marker is seen, a stack line that happens to
    // start with "NAME:" stays a stack line. Before the marker, lines with no known label, such as
    // TIMESTAMP, are dropped.
    if (line.startsWith(QLatin1String(kStackMarker))) {
      inStack = true;
    } else if (inStack) {
      stackLines << line;
    } else if (line.startsWith(QLatin1String("TYPE:"))) {
      crashType = valueOf(line, QStringLiteral("TYPE:"));
    } else if (line.startsWith(QLatin1String("NAME:"))) {
      crashName = valueOf(line, QStringLiteral("NAME:"));
    } else if (line.startsWith(QLatin1String("SIGNAL:"))) {
      // Signal reports have no NAME line, so the signal text takes that place and the title
      // becomes, for example, "Crash: SIGABRT (Abort / Assertion Failure)".
      crashName = valueOf(line, QStringLiteral("SIGNAL:"));
    } else if (line.startsWith(QLatin1String("REASON:"))) {
      reason = valueOf(line, QStringLiteral("REASON:"));
    }
  }
  CrashReportSummary summary;
  summary.title =
      crashName.isEmpty() ? QStringLiteral("App Crash: ") + crashType : QStringLiteral("Crash: ") + crashName;
  summary.message =
      reason.isEmpty() ? QStringLiteral("Process terminated abnormally in previous run") : reason;
  const QString stackText = stackLines.join(QLatin1Char('\n')).trimmed();
  summary.details.insert(QStringLiteral("crashType"), crashType);
  summary.details.insert(QStringLiteral("crashName"), crashName);
  summary.details.insert(QStringLiteral("isCrash"), true);
  if (!reason.isEmpty()) summary.details.insert(QStringLiteral("reason"), reason);
  // A report cut off before its stack still yields a log, namely the whole text.
  summary.logText = stackText.isEmpty() ? text : stackText;
  return summary;
}

}  // namespace corvane
