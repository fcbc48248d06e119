/*
 * Tests the plain-text support report from collection to export, with a simulated platform, real
 * settings and a fake HTTP client. Each test sets up the store, log or device source, builds a
 * service through the fixture and checks the text, the clipboard, the console lines or the saved
 * file. An export copies the report to the clipboard, asks for a location, writes the file and
 * then calls back with the path, or without one when it was cancelled or failed.
 */
#include "diagnostics/DiagnosticReportService.h"

#include "QtPrinters.h"
#include "diagnostics/AnalyticsService.h"
#include "diagnostics/FakeHttpClient.h"
#include "model/DiagnosticLogger.h"
#include "model/SettingsStore.h"
#include "model/UserDefaults.h"
#include "platform/BuildSettings.h"
#include "platform/sim/SimPlatform.h"
#include "support/FullDiskFolder.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane;

namespace {
// The members refer to one another: the store needs the platform, and the analytics service needs
// nearly everything above it. Declaration order is construction order, so moving one can hand out
// an object that does not exist yet.
class DiagnosticReportServiceTest : public ::testing::Test {
 protected:
  // These three values are what the redaction test expects to vanish from the report.
  DiagnosticReportServiceTest() {
    platform_.simSystemInfo().shortName = "robin";
    platform_.simSystemInfo().fullName = "Robin Example";
    platform_.simSystemInfo().home = "/home/robin";
  }
  // The outer optional says whether a chooser is installed at all, the inner one what it answers:
  // a path, or nothing for a cancelled dialog.
  DiagnosticReportService service(std::optional<std::optional<QString>> chosen = std::nullopt) {
    DiagnosticReportService::SaveLocationChooser chooser;
    if (chosen) {
      chooser = [this, path = *chosen](QWidget*, const QString& proposed,
                                       std::function<void(std::optional<QString>)> done) {
        proposedName_ = proposed;
        // Taken before done() is called, so it shows what the clipboard held while the dialog
        // would still be open.
        clipboardWhenAsked_ = QGuiApplication::clipboard()->text();
        // Answers at once, so the export finishes before the temporary service in the tests is
        // destroyed.
        done(path);
      };
    }
    return DiagnosticReportService({platform_, store_, analytics_, sources_, log_, QTimeZone::utc(), chooser,
                                    [this](const QString& line) { console_ << line; }});
  }

  SimPlatform platform_;
  UserDefaults defaults_;
  SettingsStore store_{defaults_, platform_.mainScheduler(), platform_.clock()};
  FakeHttpClient http_;
  BuildSettings build_;
  DiagnosticsSources sources_;
  DiagnosticLogger log_;
  AnalyticsService analytics_{
      {platform_, store_, http_, build_, sources_, log_, false, QLocale::c(), "UTC", {}}};
  QStringList console_;
  QString proposedName_;
  QString clipboardWhenAsked_;
  QTemporaryDir dir_;
};
}  // namespace

// Follows one person's data through several sections. "robin's mouse" turns into
// "[redacted-user]'s mouse" and "Robin Example GmbH" into "[redacted-name] GmbH", while the home
// path and the mail address get marks of their own.
TEST_F(DiagnosticReportServiceTest, ReportIsRedactedAndReadsTheStore) {
  sources_.connectedDevices = [] {
    return std::vector<PointingDevice>{{"d", "robin's mouse", "Robin Example GmbH", 1, 2, "Bluetooth",
                                        PointingDeviceType::externalMouse, true, std::nullopt}};
  };
  log_.logWarning("EventTap", "tap lost at /home/robin/.config", "mail robin@example.org");
  store_.scrollSpeed.set(2.5);
  const QString text = service().generateReportText();
  EXPECT_TRUE(text.contains("Installation ID:  [redacted-key]\n"));
  EXPECT_TRUE(text.contains("  [1] [redacted-user]'s mouse ([redacted-name] GmbH)\n"));
  EXPECT_TRUE(text.contains("tap lost at /home/[redacted]/.config (Details: mail [redacted-email])"));
  EXPECT_TRUE(text.contains("  - Speed Multiplier:   2.50x\n"));
  EXPECT_TRUE(text.contains("Report Generated: 2026-01-01T12:00:00Z\n"));
  // Searches the whole report, not just the lines above. The match is case-sensitive, so it covers
  // the short name and the home folder but not "Robin".
  EXPECT_FALSE(text.contains("robin"));
}

TEST_F(DiagnosticReportServiceTest, ReportCountsTheStoredLists) {
  AppException app;
  app.bundleIdentifier = "org.example.editor";
  app.appName = "Editor";
  store_.exceptions.set({app});
  store_.buttonMappings.set(ButtonMapping::defaults());
  const SupportReport report = service().collect();
  EXPECT_EQ(report.exceptionCount, 1);
  EXPECT_EQ(report.buttonMappings.size(), ButtonMapping::defaults().size());
  // Compared with the store's own list, so a change to the default items does not break the test.
  EXPECT_EQ(report.radialMenuItemCount, int(store_.radialMenuItems().size()));
  EXPECT_TRUE(report.text().contains(QStringLiteral("1 configured app override(s)")));
}

TEST_F(DiagnosticReportServiceTest, ExportWritesTheFileAndCopiesFirst) {
  const QString path = dir_.filePath("report.txt");
  // The outer optional tells whether the callback ran, the inner one whether it brought a path.
  std::optional<std::optional<QString>> result;
  service(std::optional<QString>(path)).exportReportToFile(nullptr, [&](std::optional<QString> p) {
    result = p;
  });
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, path);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString written = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(written.startsWith(QString(80, '=') + "\nCORVANE DIAGNOSTIC"));
  // Equal texts prove both that the copy came before the question and that the file holds the very
  // same report.
  EXPECT_EQ(clipboardWhenAsked_, written);
  EXPECT_EQ(proposedName_, "/home/robin/Corvane-Diagnostic-Report-2026-01-01_1200.txt")
      << "the dialog opens in the home folder, not the working directory";
}

TEST_F(DiagnosticReportServiceTest, CancelledExportKeepsTheClipboard) {
  // The clipboard is shared by the whole process, so a known text is set to tell a fresh copy from
  // a leftover.
  QGuiApplication::clipboard()->setText("old");
  std::optional<std::optional<QString>> result;
  // An empty inner optional inside a filled outer one: the chooser is there and reports a cancel.
  service(std::optional<QString>()).exportReportToFile(nullptr, [&](std::optional<QString> p) {
    result = p;
  });
  ASSERT_TRUE(result);
  EXPECT_FALSE(*result);
  // The copy made before the dialog has replaced "old" and stays after the cancel, which counts as
  // no error and prints nothing.
  EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("END OF DIAGNOSTIC REPORT"));
  EXPECT_TRUE(console_.isEmpty());
}

TEST_F(DiagnosticReportServiceTest, WriteFailureReportsAndCompletesWithoutPath) {
  std::optional<std::optional<QString>> result;
  // The parent folders do not exist, so the file cannot be opened for writing.
  service(std::optional<QString>(dir_.filePath("missing/folder/report.txt")))
      .exportReportToFile(nullptr, [&](std::optional<QString> p) { result = p; });
  ASSERT_TRUE(result);
  EXPECT_FALSE(*result);
  ASSERT_EQ(console_.size(), 1);
  EXPECT_TRUE(console_[0].startsWith("[Corvane] Failed to write diagnostic report: "));
}

// A failed export over an existing name must leave the old content whole, not truncated or half
// replaced.
TEST_F(DiagnosticReportServiceTest, AFullDiskKeepsAnEarlierReportOfTheSameName) {
  test::FullDiskFolder disk;
  const QString path = disk.filePath("report.txt");
  {
    // Closed at the end of this scope, so its bytes are on the disk before fill() takes the
    // remaining room.
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier report");
  }
  disk.fill();
  std::optional<std::optional<QString>> result;
  service(std::optional<QString>(path)).exportReportToFile(nullptr, [&](std::optional<QString> p) { result = p; });
  ASSERT_TRUE(result);
  EXPECT_FALSE(*result);
  ASSERT_EQ(console_.size(), 1);
  QFile earlier(path);
  ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
  EXPECT_EQ(earlier.readAll(), "an earlier report");
}

// Hour and minute are padded and joined without a colon: 9:05 becomes 0905.
TEST(DiagnosticReportFileNameTest, ProposedName) {
  EXPECT_EQ(
      DiagnosticReportService::proposedFileName(QDateTime(QDate(2026, 3, 1), QTime(9, 5), QTimeZone::utc())),
      "Corvane-Diagnostic-Report-2026-03-01_0905.txt");
}
