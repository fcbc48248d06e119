#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QUrl;
class QWidget;

namespace corvane {

// What the support sub-tab uses of analytics, the diagnostic report and the input access setup.
// Production passes the process-wide services; an empty member does nothing (or gives nothing).
struct SupportTools {
  // The anonymous support ID ("CORV-1A2B-3C4D").
  std::function<QString()> supportIdentifier;
  // The redacted diagnostic report.
  std::function<QString()> reportText;
  // Copies the report, asks where to save it and writes it; `done` gets the path or nothing.
  std::function<void(QWidget* window, std::function<void(std::optional<QString>)> done)> exportReport;
  // Records the manual diagnostic issue; the service sends it only while analytics is on.
  std::function<void()> postAnonymousLog;
  // The command that sets up access to the input devices, as an argument vector; empty when the
  // setup program is not installed beside Corvane.
  std::function<QStringList()> accessSetupCommand;
  // The operating system's name and version, for the bug-report page.
  std::function<QString()> osVersion;
  // Opens a web page in the default browser; false when none could be opened.
  std::function<bool(const QUrl&)> openUrl;
};

}  // namespace corvane
