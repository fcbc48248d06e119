#pragma once

#include "diagnostics/SupportReport.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace corvane {

class AnalyticsService;
class DiagnosticLogger;
class Platform;
class SettingsStore;

// Builds the redacted plain-text support report and exports it (clipboard plus a
// save dialog). Keeps no state between calls; main thread.
class DiagnosticReportService {
 public:
  // Asks where to save (nothing: cancelled) and answers through `done`, maybe later. The
  // proposal is a whole path in the user's home folder, so the dialog opens there rather than
  // in whatever folder the program was started from.
  using SaveLocationChooser = std::function<void(QWidget* window, const QString& proposedPath,
                                                 std::function<void(std::optional<QString>)> done)>;
  struct Environment {
    Platform& platform;
    SettingsStore& settings;
    AnalyticsService& analytics;
    DiagnosticsSources& sources;
    DiagnosticLogger& log;
    QTimeZone localZone = QTimeZone::systemTimeZone();
    SaveLocationChooser chooseSaveLocation;       // empty: a file dialog
    std::function<void(const QString&)> console;  // empty: standard output
  };

  // On the process-wide services.
  DiagnosticReportService();
  explicit DiagnosticReportService(Environment environment);

  // The facts the report prints, read now.
  SupportReport collect() const;
  // The whole report, redacted.
  QString generateReportText() const;
  // Copies the report to the clipboard, asks for a file and writes the report there.
  // `completion` gets the written path, or nothing (cancelled or failed).
  void exportReportToFile(QWidget* window, std::function<void(std::optional<QString>)> completion = {}) const;

  // "Corvane-Diagnostic-Report-yyyy-MM-dd_HHmm.txt" for the given local time.
  static QString proposedFileName(const QDateTime& localTime);

 private:
  Environment env_;
};

}  // namespace corvane
