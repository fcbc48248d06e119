/*
 * Runs the screenshot export against a real settings window and drop shelf built on a simulated
 * platform, then checks the pictures, copies and log lines it leaves in a temporary folder. The
 * fixture owns the stores, the window controller and the shelf, and hands them to an exporter
 * together with callbacks for the menu bar view, waiting, logging and the date. Waiting moves
 * simulated time on instead of sleeping. Log lines and the page shown at each wait gather in the
 * fixture, where the tests read them after the export returns.
 */
#include "../ui/FakeEngineStatus.h"
#include "app/DeveloperModeSupport.h"
#include "app/SnapshotExporter.h"
#include "model/AppNotifications.h"
#include "model/SettingsStore.h"
#include "platform/sim/SimPlatform.h"
#include "shelf/DropShelfPanel.h"
#include "shelf/DropShelfStore.h"
#include "ui/ApplicationPresence.h"
#include "ui/SettingsRoutes.h"
#include "ui/SettingsWindowController.h"
#include "ui/SmoothTheme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvane {
namespace {

class SnapshotExporterTest : public ::testing::Test {
 protected:
  SnapshotExporterTest() {
    SmoothTheme::setAnimationsEnabled(false);
    // Gives the controller a fixed frame in place of the machine's own screen: 1440 by 875,
    // starting 25 down.
    controller.setVisibleFrameSource([] { return QRect(0, 25, 1440, 875); });
    // The panel takes the shelf in its constructor, so the link back from shelf to panel can be
    // set only once both exist.
    shelf.setPanel(&panel);
  }

  // The callbacks capture the fixture and append to its lists, so the returned exporter must not
  // outlive it.
  SnapshotExporter exporter() {
    return SnapshotExporter(
        {store, controller, presence, shelf, panel,
         [](QWidget* parent) { return new QLabel(QStringLiteral("menu bar view"), parent); },
         [this](double seconds) {
           // Noted before time moves, so an entry names the tab and page that were selected when
           // the wait began.
           pages << QStringLiteral("%1/%2").arg(toString(store.selectedTab()),
                                                toString(store.selectedSettingsSubsection()));
           // Simulated tasks that fall due run first; Qt events they post are then handled before
           // the exporter goes on.
           platform.advance(seconds);
           QApplication::processEvents();
         },
         [this](const QString& line) { lines << line; },
         [] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4)); }});
  }

  // Members are built from the top down and destroyed in reverse, so the platform and stores must
  // stay above the controller and panel that are built from them.
  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore store{defaults, platform.mainScheduler(), platform.clock()};
  test::FakeEngineStatus engine;
  ApplicationPresence presence;
  AppNotifications notifications;
  SettingsRoutes routes;
  SettingsWindowController controller{SettingsWindowController::Services{
      store, engine, platform.mainScheduler(), presence, notifications, routes}};
  DropShelfStore shelf{platform.clock(), platform.mainScheduler(), nullptr};
  DropShelfPanel panel{platform, shelf};
  QTemporaryDir dir;
  QStringList lines;
  // The tab and settings page at every wait.
  QStringList pages;
};

TEST_F(SnapshotExporterTest, WritesEveryCaptureAndCopyAndSaysSoOnlyThen) {
  // Starts switched off, so the check after the export shows that the exporter turned it on.
  store.isEnabled.set(false);
  ASSERT_TRUE(QDir().mkpath(dir.filePath(DeveloperModeSupport::kWebsiteScreenshotPath)));
  const QString out = dir.filePath("shots");
  // An old README copy is replaced.
  QDir().mkpath(out);
  // QFile::copy refuses an existing target, so this leftover has to be cleared first. If it
  // stayed, its three bytes would fail the comparison with the source picture.
  QFile old(QDir(out).filePath("Screenshot 6.png"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();

  EXPECT_EQ(exporter().exportScreenshots(out), 0);
  EXPECT_EQ(lines.first(), QStringLiteral("📸 [SnapshotExporter] Starting screenshot capture pipeline..."));
  EXPECT_EQ(lines.last(),
            QStringLiteral("🎉 [SnapshotExporter] All screenshots captured and updated successfully!"));
  EXPECT_TRUE(
      lines.contains(QStringLiteral("  -> Capturing Tab: [Plugins] - Community Plugins & Shortcut Hub...")));
  EXPECT_TRUE(store.isEnabled() && store.smoothScrollEnabled() && store.buttonMappingEnabled() &&
              store.cursorControlEnabled());
  EXPECT_EQ(presence.activationPolicy(), ActivationPolicy::regular);

  // The window opens, then each tab is captured after its wait; the hub is the settings tab's
  // plugins page.
  EXPECT_EQ(pages.mid(0, 10),
            (QStringList{"Scroll/General", "Scroll/General", "Mouse/General", "Buttons/General",
                         "Devices/General", "Smart/General", "Keyboard/General", "Exception/General",
                         "Settings/Plugins", "Settings/General"}));
  EXPECT_EQ(store.selectedTab(), SettingsTab::settings);

  // A whole-pane capture is as wide as the window and as tall as its content needs.
  auto expectCapture = [&](const char* file, bool whole) {
    // A missing or unreadable file loads as a null image of width 0, so the width check also
    // catches a capture that was not written.
    const QImage image(QDir(out).filePath(file));
    EXPECT_EQ(image.width(), controller.window()->width()) << file;
    if (whole) {
      EXPECT_GE(image.height(), controller.window()->height()) << file;
    } else {
      EXPECT_EQ(image.height(), controller.window()->height()) << file;
    }
  };
  for (const auto& row : SnapshotExporter::kTabCaptures) expectCapture(row.file, row.wholePane);
  // The Settings tab's updates and support pages follow its general page, each whole.
  for (const auto& page : SnapshotExporter::kSettingsPageCaptures) expectCapture(page.file, true);
  // The list above puts the first general page at index 9, so both later pages must come after
  // that. A page that was not visited gives -1 and fails the comparison.
  const qsizetype general = pages.indexOf("Settings/General");
  const qsizetype updatesPage = pages.indexOf("Settings/Updates & Backup");
  const qsizetype supportPage = pages.indexOf("Settings/System & Support");
  EXPECT_GT(updatesPage, general);
  EXPECT_GT(supportPage, updatesPage);
  EXPECT_EQ(QImage(QDir(out).filePath(SnapshotExporter::kMenuBarFile)).size(), QSize(290, 490));
  EXPECT_FALSE(QImage(QDir(out).filePath(SnapshotExporter::kDropShelfFile)).isNull());
  for (const auto& row : SnapshotExporter::kKeyScreenshots) {
    const QByteArray source = [&] {
      QFile f(QDir(out).filePath(row.source));
      f.open(QIODevice::ReadOnly);
      return f.readAll();
    }();
    for (const QString& copy :
         {QDir(out).filePath(row.readmeCopy),
          dir.filePath(QString(DeveloperModeSupport::kWebsiteScreenshotPath) + "/" + row.websiteCopy)}) {
      QFile f(copy);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << copy.toStdString();
      // Comparing bytes rather than pixels means a copy must be the captured file itself, not a
      // second capture or a re-encoded picture.
      EXPECT_EQ(f.readAll(), source) << copy.toStdString();
    }
  }
  // The shelf keeps the two sample items and its panel is hidden again.
  ASSERT_EQ(shelf.items().size(), 2);
  EXPECT_EQ(shelf.items()[0].title, QStringLiteral("Q3_Strategic_Roadmap.pdf"));
  EXPECT_EQ(shelf.items()[1].subtitle, QStringLiteral("PNG Image • 1920 × 1080"));
}

TEST_F(SnapshotExporterTest, WithoutTheWebsiteFolderOnlyTheReadmeCopiesAreMade) {
  const QString out = dir.filePath("shots");
  EXPECT_EQ(exporter().exportScreenshots(out), 0);
  EXPECT_TRUE(QFileInfo::exists(QDir(out).filePath("Screenshot 1.png")));
  // The exporter must not create the folder itself: its absence means there is no website to
  // update, and the export still returns 0.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(DeveloperModeSupport::kWebsiteScreenshotPath)));
}

TEST_F(SnapshotExporterTest, AnUnwritableFolderFailsWithALinePerMissingFile) {
  // An ordinary file stands where a parent folder is needed, so the output folder cannot be made,
  // whatever rights the tests run with.
  QFile blocker(dir.filePath("not-a-folder"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_EQ(exporter().exportScreenshots(dir.filePath("not-a-folder/shots")), 1);
  EXPECT_FALSE(lines.contains(
      QStringLiteral("🎉 [SnapshotExporter] All screenshots captured and updated successfully!")));
  // Every tab, the Settings tab's two further pages, the menu bar and the shelf.
  const int captures = int(SnapshotExporter::kTabCaptures.size() + SnapshotExporter::kSettingsPageCaptures.size()) + 2;
  // The exact count shows that one failure does not stop the later captures, and that the README
  // copies add no such line. The closing summary has no indent, so the filter passes it over.
  EXPECT_EQ(lines.filter(QStringLiteral("  ❌ Could not write ")).size(), captures);
  EXPECT_TRUE(lines.last().startsWith(
      QStringLiteral("❌ [SnapshotExporter] %1 file(s) could not be written").arg(captures)));
}

}  // namespace
}  // namespace corvane
