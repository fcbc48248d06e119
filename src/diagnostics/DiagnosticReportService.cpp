/*
 * Gathers the current state of the app, the system and the settings into one report, redacts it
 * and hands it out as text. collect() reads the services held in the environment,
 * generateReportText() turns the result into redacted text, and exportReportToFile() puts such
 * text on the clipboard before asking a chooser for a path. The answer may arrive after the export
 * call has returned, so the file is written from a callback that owns what it needs.
 */
#include "diagnostics/DiagnosticReportService.h"

#include "platform/ConsoleLine.h"

#include "diagnostics/AnalyticsService.h"
#include "diagnostics/LogSanitizer.h"
#include "model/DiagnosticLogger.h"
#include "model/SettingsStore.h"
#include "platform/Displays.h"
#include "platform/Platform.h"
#include "platform/SafeFile.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>

#include <cstdio>

namespace corvane {

namespace {

// Shows a save dialog without blocking and passes the chosen path, or nothing, to `done`. The
// dialog deletes itself when closed, so no one has to keep the pointer after open() returns.
void defaultChooser(QWidget* window, const QString& proposedPath,
                    std::function<void(std::optional<QString>)> done) {
  // Without a window the active one is used. That can be null as well, which the choice of
  // modality below allows for.
  QWidget* parent = window ? window : QApplication::activeWindow();
  auto* dialog = new QFileDialog(parent, QStringLiteral("Export Diagnostic Report"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setNameFilter(QStringLiteral("Plain text (*.txt)"));
  dialog->setDefaultSuffix(QStringLiteral("txt"));
  dialog->setDirectory(QFileInfo(proposedPath).absolutePath());
  dialog->selectFile(proposedPath);
  dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Export"));
  dialog->setToolTip(
      QStringLiteral("Save this diagnostic report to attach to your support ticket or email."));
  // A sheet-like dialog over the window when there is one, else modal for the application.
  dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  // Accepting a file emits fileSelected and then finished, while cancelling emits only finished.
  // Both handlers share this flag, so `done` runs once: the first handler answers and the later
  // one returns.
  auto answered = std::make_shared<bool>(false);
  QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [done, answered](const QString& path) {
    if (std::exchange(*answered, true)) return;
    done(path.isEmpty() ? std::nullopt : std::optional<QString>(path));
  });
  QObject::connect(dialog, &QDialog::finished, dialog, [done, answered](int) {
    if (std::exchange(*answered, true)) return;
    done(std::nullopt);
  });
  dialog->open();
}
}  // namespace

DiagnosticReportService::DiagnosticReportService()
    : DiagnosticReportService(Environment{Platform::current(),
                                          SettingsStore::shared(),
                                          AnalyticsService::shared(),
                                          DiagnosticsSources::shared(),
                                          DiagnosticLogger::shared(),
                                          QTimeZone::systemTimeZone(),
                                          {},
                                          {}}) {}

// The environment holds references to the services, so they must outlive this object.
DiagnosticReportService::DiagnosticReportService(Environment environment) : env_(std::move(environment)) {}

// The name is exact to the minute: an export at 14:07 ends in "_1407.txt", and a second one in the
// same minute proposes the same name.
QString DiagnosticReportService::proposedFileName(const QDateTime& localTime) {
  return QStringLiteral("Corvane-Diagnostic-Report-") +
         localTime.toString(QStringLiteral("yyyy-MM-dd_HHmm")) + QStringLiteral(".txt");
}

SupportReport DiagnosticReportService::collect() const {
  SupportReport r;
  // The instant is kept in UTC with the zone beside it, so the report can show local time without
  // losing the absolute one.
  r.reportTime = env_.platform.clock().currentDate().toUTC();
  r.localZone = env_.localZone;
  r.appVersion = AnalyticsService::appVersionText();
  r.buildNumber = AnalyticsService::buildNumberText();
  r.bundleId = AnalyticsService::bundleIdentifier();
  r.installationId = env_.analytics.installationIdentifier();
  r.supportId = env_.analytics.supportIdentifier();

  SystemInfo& info = env_.platform.systemInfo();
  r.osVersion = info.operatingSystemVersionString();
  r.architecture = info.architecture();
  r.physicalMemoryBytes = info.physicalMemoryBytes();
  for (const DisplayInfo& d : env_.platform.displays().displays()) {
    r.screens.push_back({d.frame.width(), d.frame.height(), d.scale});
  }
  r.lowPowerMode = info.isLowPowerModeEnabled();

  // Each hook is read with a fallback, so a report can be made before the engine or the device
  // list is wired. An unwired status then reads "checking".
  const DiagnosticsSources& s = env_.sources;
  r.accessibilityGranted = DiagnosticsSources::read(s.accessibilityGranted, false);
  r.accessibilityStatus = DiagnosticsSources::read(s.accessibilityStatus, QStringLiteral("checking"));
  r.engineRunning = DiagnosticsSources::read(s.engineRunning, false);
  r.circuitBreakerTripped = DiagnosticsSources::read(s.circuitBreakerTripped, false);
  r.circuitBreakerReason = DiagnosticsSources::read(s.circuitBreakerReason, std::optional<QString>());
  r.lastTimeoutDate = DiagnosticsSources::read(s.lastTimeoutDate, std::optional<QDateTime>());
  r.devices = DiagnosticsSources::read(s.connectedDevices, std::vector<PointingDevice>());

  SettingsStore& st = env_.settings;
  r.masterSwitch = st.isEnabled();
  r.smoothScrollEnabled = st.smoothScrollEnabled();
  r.scrollSpeed = st.scrollSpeed();
  r.scrollDuration = st.scrollDuration();
  r.scrollAcceleration = st.scrollAcceleration();
  r.scrollBrakePoint = st.scrollBrakePoint();
  r.scrollMoreSmooth = st.scrollMoreSmooth();
  r.verticalInvert = st.verticalInvert();
  r.horizontalInvert = st.horizontalInvert();
  r.radialMenuEnabled = st.radialMenuEnabled();
  r.radialMenuRadius = st.radialMenuRadius();
  r.dropShelfEnabled = st.dropShelfEnabled();
  r.launchAtLogin = st.launchAtLogin();
  r.showInMenuBar = st.showInMenuBar();
  r.showInDock = st.showInDock();
  r.enableAnalytics = st.enableAnalytics();
  r.gesturesEnabled = st.gesturesEnabled();
  r.buttonMappings = st.buttonMappings();
  r.customGestures = st.customGestures();
  // Only the sizes of these two lists are taken, not their entries.
  r.radialMenuItemCount = int(st.radialMenuItems.shared()->size());
  r.exceptionCount = int(st.exceptions.shared()->size());
  // The local copy keeps begin and end on one container while the entries are copied over by key.
  const auto overrides = st.deviceOverrides();
  for (auto it = overrides.cbegin(); it != overrides.cend(); ++it) r.deviceOverrides[it.key()] = it.value();

  r.errorLogBlock = env_.log.formattedErrorLogBlock(30);
  return r;
}

// Collects afresh on each call. The account's names and home path go to the sanitizer with the
// text, since they differ from one machine to the next.
QString DiagnosticReportService::generateReportText() const {
  SystemInfo& info = env_.platform.systemInfo();
  return LogSanitizer::sanitize(collect().text(),
                                {info.userShortName(), info.userFullName(), info.homePath()});
}

void DiagnosticReportService::exportReportToFile(
    QWidget* window, std::function<void(std::optional<QString>)> completion) const {
  // The file's text is fixed before the dialog opens, so it describes the moment of the request
  // however long the user takes to choose.
  const QString fileText = generateReportText();
  // The clipboard is filled before the question is asked, so cancelling the dialog still leaves
  // the user with a copy.
  if (QClipboard* clipboard = QGuiApplication::clipboard()) {
    clipboard->clear();
    clipboard->setText(generateReportText());
  }
  const QDateTime local = env_.platform.clock().currentDate().toTimeZone(env_.localZone);
  auto console = env_.console;
  // Captures copies and not `this`, because the chooser may call back after the service is gone.
  auto finish = [fileText, completion = std::move(completion), console](std::optional<QString> path) {
    if (!path) {
      if (completion) completion(std::nullopt);
      return;
    }
    // An engaged result is the error text; an empty one means the file was written.
    const std::optional<QString> failure = SafeFile::write(*path, fileText.toUtf8());
    if (!failure) {
      if (completion) completion(path);
      return;
    }
    const QString line = QStringLiteral("[Corvane] Failed to write diagnostic report: ") + *failure;
    if (console) {
      console(line);
    } else {
      ConsoleLine::write(line);
    }
    // The caller gets the same empty answer as for a cancelled dialog; only the console line tells
    // the two apart.
    if (completion) completion(std::nullopt);
  };
  // The two operands differ in type, so the result is a temporary std::function, which this
  // reference keeps alive until the function ends.
  const SaveLocationChooser& choose = env_.chooseSaveLocation ? env_.chooseSaveLocation : defaultChooser;
  const QString home = env_.platform.systemInfo().homePath();
  choose(window, QDir(home.isEmpty() ? QDir::homePath() : home).filePath(proposedFileName(local)), finish);
}

}  // namespace corvane
