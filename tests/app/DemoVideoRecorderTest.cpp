/*
 * Runs the demo video recorder against a simulated platform with every outside tool replaced by a
 * lambda, so no screen is captured and no ffmpeg runs. The fixture's `recorder()` wires those
 * lambdas to its own fields: they log commands, recordings, themes and printed lines, and create
 * placeholder output files. Each test sets the failure switches or the display, calls
 * `recordDemoVideos`, then checks its exit code, the logs, the files on disk and the settings left
 * in the store. The last test checks the pure geometry and program-path rules without the fixture.
 */
#include "../ui/FakeEngineStatus.h"
#include "app/DemoVideoRecorder.h"
#include "app/DeveloperModeSupport.h"
#include "model/AppNotifications.h"
#include "model/SettingsStore.h"
#include "platform/sim/SimEventPoster.h"
#include "platform/sim/SimPlatform.h"
#include "ui/ApplicationPresence.h"
#include "ui/SettingsRoutes.h"
#include "ui/SettingsWindowController.h"
#include "ui/SmoothTheme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Tools that write their last argument (the output) unless told to fail.
class DemoVideoRecorderTest : public ::testing::Test {
 protected:
  // The animation switch is a static call that the fixture does not undo afterwards. The fixed
  // frame spares the settings window from depending on a real screen; it differs from the
  // 1920x1055 frame that `recorder()` supplies for the capture area.
  DemoVideoRecorderTest() {
    SmoothTheme::setAnimationsEnabled(false);
    controller.setVisibleFrameSource([] { return QRect(0, 25, 1440, 875); });
  }

  // Only the file's existence matters to the tests. A failed open is ignored and the parent folder
  // is not created, so the recorder has to make the output folder before its first tool runs.
  static void touch(const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write("video");
  }

  // The lambdas capture the fixture, not copies of its fields: a test can flip a switch between
  // runs, and the recorder must not outlive the fixture. An empty `display` stands for having no X
  // display.
  DemoVideoRecorder recorder(QString display = QStringLiteral(":0")) {
    return DemoVideoRecorder({store, controller, presence, platform.eventPoster(),
                              [] { return std::optional<QRect>(QRect(0, 25, 1920, 1055)); }, display,
                              [this](const QString& program, const QStringList& args) -> std::optional<int> {
                                commands << program + " " + args.join(' ');
                                // No value means the program could not be started, which is
                                // distinct from exit code 1, a program that ran and failed. This
                                // check comes first, so it wins if both switches are set.
                                if (ffmpegMissing) return std::nullopt;
                                if (ffmpegFails) return 1;
                                touch(args.last());
                                return 0;
                              },
                              [this](const QString& program, const QStringList& args, QString*) {
                                recordings << program + " " + args.join(' ');
                                // Starting only remembers the output path; the file appears when
                                // the recording is stopped, in the next lambda.
                                pendingRecording = args.last();
                                return true;
                              },
                              [this] {
                                if (recordingsWork) touch(pendingRecording);
                                return 0;
                              },
                              [this](double seconds) {
                                // Time passes only on the simulated clock, so the timeline's waits
                                // cost no real seconds; pending Qt events are handled after each
                                // step.
                                waited += seconds;
                                platform.advance(seconds);
                                QApplication::processEvents();
                              },
                              [this](const QString& line) { lines << line; },
                              [this](DemoVideoRecorder::Theme theme) { themes << theme; }});
  }

  // Declaration order matters: `store` and `controller` are built from the members above them, and
  // being destroyed in reverse order they go before what they refer to.
  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore store{defaults, platform.mainScheduler(), platform.clock()};
  test::FakeEngineStatus engine;
  ApplicationPresence presence;
  AppNotifications notifications;
  SettingsRoutes routes;
  SettingsWindowController controller{SettingsWindowController::Services{
      store, engine, platform.mainScheduler(), presence, notifications, routes}};
  QTemporaryDir dir;
  QStringList lines, commands, recordings;
  QList<DemoVideoRecorder::Theme> themes;
  QString pendingRecording;
  bool recordingsWork = true, ffmpegFails = false, ffmpegMissing = false;
  double waited = 0;
};

TEST_F(DemoVideoRecorderTest, RecordsBothThemesAndConvertsWithTheConfiguredFFmpeg) {
  store.ffmpegPath.set(QStringLiteral("/opt/ffmpeg/bin/ffmpeg"));
  // Read before the run, because an even number of toggles must bring it back to this value.
  const bool acceleration = store.disableAcceleration();
  ASSERT_TRUE(QDir().mkpath(dir.filePath(DeveloperModeSupport::kWebsiteScreenshotPath)));
  const QString out = dir.filePath("videos");
  EXPECT_EQ(recorder().recordDemoVideos(out), 0);
  EXPECT_EQ(lines.last(), QStringLiteral("\n🎉 [DemoVideoRecorder] All video clips generated successfully!"));
  EXPECT_EQ(themes, (QList<DemoVideoRecorder::Theme>{DemoVideoRecorder::Theme::dark,
                                                     DemoVideoRecorder::Theme::light}));

  ASSERT_EQ(recordings.size(), 2);
  // The area is capped at 1120x880 and centred in the frame: x = (1920 - 1120) / 2 = 400, y = 25 +
  // (1055 - 880) / 2 = 112, rounded down. The x11grab arguments below must carry the same numbers.
  const QRect backdrop = DemoVideoRecorder::backdropRect(QRect(0, 25, 1920, 1055));
  EXPECT_EQ(backdrop, QRect(400, 112, 1120, 880));
  EXPECT_EQ(recordings[0],
            "/opt/ffmpeg/bin/ffmpeg -nostdin -y -f x11grab -framerate 30 -video_size 1120x880 -i "
            ":0+400,112 -t 11 -c:v libx264 -preset ultrafast -qp 0 " +
                QDir(out).filePath("raw_dark.mov"));
  // Two conversions per theme, the showcase and its WebM: six runs, all of the configured program.
  ASSERT_EQ(commands.size(), 6);
  for (const QString& command : commands)
    EXPECT_TRUE(command.startsWith("/opt/ffmpeg/bin/ffmpeg -nostdin -y "));
  // Indexes 0 to 3 are the theme conversions, so 4 is the showcase that joins both clips.
  EXPECT_TRUE(commands[4].contains("xfade=transition=wipeleft:duration=0.8:offset=4.7"));
  for (const char* name :
       {"Corvane-dark.mp4", "Corvane-dark.webm", "Corvane-dark.mov", "Corvane-light.mp4",
        "Corvane-light.webm", "Corvane-light.mov", "Corvane-showcase.mp4", "Corvane-showcase.webm"})
    EXPECT_TRUE(QFileInfo::exists(QDir(out).filePath(name))) << name;
  for (const char* name : DemoVideoRecorder::kWebsiteCopies)
    EXPECT_TRUE(
        QFileInfo::exists(dir.filePath(QString(DeveloperModeSupport::kWebsiteScreenshotPath) + "/" + name)));

  // The timeline toggled acceleration once per theme and ended on the scroll tab.
  EXPECT_EQ(store.disableAcceleration(), acceleration);
  EXPECT_EQ(store.selectedTab(), SettingsTab::scroll);
  EXPECT_DOUBLE_EQ(store.scrollSpeed(), 5.2);
  EXPECT_DOUBLE_EQ(store.cursorSpeed(), 1.35);
  EXPECT_TRUE(store.gesturesEnabled());
  // Three untagged wheel events per timeline, over the settings window.
  int wheels = 0;
  for (const auto& posted : platform.simEventPoster().posted())
    if (posted.event.type() == EventType::scrollWheel) {
      ++wheels;
      EXPECT_FALSE(posted.event.isSynthetic());
    }
  EXPECT_EQ(wheels, 6);
}

TEST_F(DemoVideoRecorderTest, FailedToolsAreReportedAndTheRunFails) {
  ffmpegFails = true;
  const QString out = dir.filePath("videos");
  EXPECT_EQ(recorder().recordDemoVideos(out), 1);
  EXPECT_FALSE(lines.join('\n').contains("generated successfully"));
  EXPECT_TRUE(lines.filter("  ✓ Created: ").isEmpty());
  EXPECT_EQ(lines.filter("  ❌ Not created: ").size(), 5) << lines.join('\n').toStdString();
  // The raw copies are still made.
  EXPECT_TRUE(QFileInfo::exists(QDir(out).filePath("Corvane-dark.mov")));

  // The second run reuses the folder, so the logs are cleared to leave only its own messages.
  lines.clear();
  commands.clear();
  ffmpegFails = false;
  ffmpegMissing = true;
  EXPECT_EQ(recorder().recordDemoVideos(out), 1);
  EXPECT_TRUE(lines.join('\n').contains("ffmpeg could not be started"));
}

TEST_F(DemoVideoRecorderTest, WithoutAnXDisplayNothingIsRecordedAndTheRunFails) {
  EXPECT_EQ(recorder(QString()).recordDemoVideos(dir.filePath("videos")), 1);
  EXPECT_TRUE(recordings.isEmpty());
  // Two of each message, one per theme: a failed dark recording does not stop the light one from
  // being tried. With no raw file there is nothing to convert.
  EXPECT_EQ(lines.filter("❌ Failed to start screen recording: no X display").size(), 2);
  EXPECT_EQ(lines.filter("⚠️ Raw video not found: ").size(), 2);
  EXPECT_TRUE(commands.isEmpty());
}

TEST(DemoVideoRecorderRulesTest, BackdropAndProgram) {
  // A frame too small for the cap keeps 20 pixels on each side and rounds down to even sizes: 875
  // - 40 = 835 becomes 834, and 801x601 gives 760x560.
  EXPECT_EQ(DemoVideoRecorder::backdropRect(QRect(0, 0, 1440, 875)), QRect(160, 20, 1120, 834));
  EXPECT_EQ(DemoVideoRecorder::backdropRect(QRect(0, 0, 801, 601)), QRect(20, 20, 760, 560));
  // A configured path is trimmed of surrounding spaces; an empty one falls back to a default
  // ending in `ffmpeg`.
  EXPECT_EQ(DemoVideoRecorder::ffmpegProgram(QStringLiteral(" /x/ffmpeg ")), QStringLiteral("/x/ffmpeg"));
  EXPECT_TRUE(DemoVideoRecorder::ffmpegProgram(QString()).endsWith(QStringLiteral("ffmpeg")));
}

}  // namespace
}  // namespace corvane
