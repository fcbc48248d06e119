/*
 * Drives the real settings window through a script while ffmpeg captures the screen, then encodes
 * the captures. recordDemoVideos prepares the settings and runs recordSingleTheme once per theme,
 * which leaves raw_dark.mov or raw_light.mov in the output folder. processVideosWithFFmpeg finds
 * those files by name, so it has to run after both recordings, and the website copies come last. A
 * failed recording or encode does not stop the run: missing_ gathers the names of files that were
 * not produced, and it alone decides the exit status.
 */
#include "app/DemoVideoRecorder.h"

#include "app/DeveloperModeSupport.h"
#include "app/StudioBackdropView.h"
#include "model/SettingsStore.h"
#include "platform/EventPoster.h"
#include "platform/Platform.h"
#include "ui/ApplicationPresence.h"
#include "ui/SettingsView.h"
#include "ui/SettingsWindowController.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>

#include <memory>

namespace corvane {

using DeveloperModeSupport::filePath;

// These names must match the ones processVideosWithFFmpeg builds from themeName and its showcase
// literals, since a name with no file behind it is skipped silently when copying.
const std::array<const char*, 6> DemoVideoRecorder::kWebsiteCopies = {
    "Corvane-dark.mp4",   "Corvane-dark.webm",    "Corvane-light.mp4",
    "Corvane-light.webm", "Corvane-showcase.mp4", "Corvane-showcase.webm",
};

namespace {

QPalette paletteFor(DemoVideoRecorder::Theme theme) {
  // The light theme asks the style for its palette instead of the application, whose palette is
  // still the dark one set for the recording before.
  if (theme == DemoVideoRecorder::Theme::light) return QApplication::style()->standardPalette();
  QPalette palette;
  palette.setColor(QPalette::Window, QColor(30, 30, 34));
  palette.setColor(QPalette::WindowText, QColor(235, 235, 240));
  palette.setColor(QPalette::Base, QColor(40, 40, 44));
  palette.setColor(QPalette::AlternateBase, QColor(46, 46, 50));
  palette.setColor(QPalette::Button, QColor(52, 52, 58));
  palette.setColor(QPalette::ButtonText, QColor(235, 235, 240));
  palette.setColor(QPalette::Text, QColor(235, 235, 240));
  palette.setColor(QPalette::ToolTipBase, QColor(52, 52, 58));
  palette.setColor(QPalette::ToolTipText, QColor(235, 235, 240));
  return palette;
}

// The recording runs beside the timeline; only one at a time.
std::unique_ptr<QProcess>& recordingProcess() {
  // Start and finish are separate callbacks of the environment, so the running process has to live
  // outside both.
  static std::unique_ptr<QProcess> process;
  return process;
}

}  // namespace

DemoVideoRecorder::DemoVideoRecorder(Environment environment) : env_(std::move(environment)) {}

// The initialiser is positional: its values must stay in the order in which Environment declares
// its fields.
DemoVideoRecorder::Environment DemoVideoRecorder::sharedEnvironment() {
  return Environment{
      SettingsStore::shared(),
      SettingsWindowController::shared(),
      ApplicationPresence::shared(),
      Platform::current().eventPoster(),
      []() -> std::optional<QRect> {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableGeometry();
        return std::nullopt;
      },
      qEnvironmentVariable("DISPLAY"),
      [](const QString& program, const QStringList& arguments) -> std::optional<int> {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(program, arguments);
        // No value means the program never started, while a crash gives -1 below; runFFmpeg words
        // its message by that difference.
        if (!process.waitForStarted()) return std::nullopt;
        process.waitForFinished(-1);
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
      },
      [](const QString& program, const QStringList& arguments, QString* error) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->setStandardInputFile(QProcess::nullDevice());
        process->setStandardOutputFile(QProcess::nullDevice());
        process->start(program, arguments);
        if (!process->waitForStarted()) {
          if (error) *error = process->errorString();
          return false;
        }
        recordingProcess() = std::move(process);
        return true;
      },
      [] {
        // Moving the process out empties the slot, so a second call, or one with no recording
        // started, returns -1 instead of waiting.
        std::unique_ptr<QProcess> process = std::move(recordingProcess());
        if (!process) return -1;
        // The result is ignored because waitForFinished also returns false for a process that has
        // already ended, as ffmpeg may have during the timeline.
        process->waitForFinished(-1);
        return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
      },
      &DeveloperModeSupport::waitRunningEventLoop,
      &DeveloperModeSupport::printLine,
      [](Theme theme) { QApplication::setPalette(paletteFor(theme)); },
  };
}

// The result becomes part of file names, and the showcase step spells out raw_dark.mov and
// raw_light.mov itself, so a changed name must be changed there too.
QString DemoVideoRecorder::themeName(Theme theme) {
  return theme == Theme::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

// With no setting and nothing on PATH the bare name is returned, so the start fails in the
// ordinary way and the error message still names a program.
QString DemoVideoRecorder::ffmpegProgram(const QString& setting) {
  if (!setting.trimmed().isEmpty()) return setting.trimmed();
  const QString found = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
  return found.isEmpty() ? QStringLiteral("ffmpeg") : found;
}

// Clearing the lowest bit rounds a side down to an even number. A visible area of 1440 × 900 at
// the origin gives a width of min(1400, 1120) = 1120 and a height of min(860, 880) = 860, placed
// at (160, 20); a visible height of 855 would give 815, rounded to 814.
QRect DemoVideoRecorder::backdropRect(const QRect& visible) {
  const int width = std::min(visible.width() - 40, 1120) & ~1;
  const int height = std::min(visible.height() - 40, 880) & ~1;
  return QRect(visible.x() + (visible.width() - width) / 2, visible.y() + (visible.height() - height) / 2,
               width, height);
}

// The order matters to ffmpeg: options before -i describe the grabbed input, those after it the
// output, so -t there ends the recording by itself. For display ":0" and the rectangle 1120 × 860
// at (160, 20), the size is "1120x860" and the input ":0+160,20". The ultrafast preset with -qp 0
// keeps live encoding cheap and leaves the lossy compression to the later passes.
QStringList DemoVideoRecorder::recordingArguments(const QString& display, const QRect& rect,
                                                  const QString& output) {
  return {QStringLiteral("-nostdin"),
          QStringLiteral("-y"),
          QStringLiteral("-f"),
          QStringLiteral("x11grab"),
          QStringLiteral("-framerate"),
          QStringLiteral("30"),
          QStringLiteral("-video_size"),
          QStringLiteral("%1x%2").arg(rect.width()).arg(rect.height()),
          QStringLiteral("-i"),
          QStringLiteral("%1+%2,%3").arg(display).arg(rect.x()).arg(rect.y()),
          QStringLiteral("-t"),
          QString::number(kRecordSeconds),
          QStringLiteral("-c:v"),
          QStringLiteral("libx264"),
          QStringLiteral("-preset"),
          QStringLiteral("ultrafast"),
          QStringLiteral("-qp"),
          QStringLiteral("0"),
          output};
}

int DemoVideoRecorder::recordDemoVideos(const QString& outputFolder) {
  missing_.clear();
  // Resolved once per run, before any recording, so that capturing and encoding use the same
  // program.
  ffmpeg_ = ffmpegProgram(env_.settings.ffmpegPath());
  QDir().mkpath(outputFolder);
  env_.print(QStringLiteral("🎬 [DemoVideoRecorder] Initializing video recording pipeline..."));
  env_.print(QStringLiteral("📁 Target directory: ") + outputFolder);
  env_.presence.setActivationPolicy(ActivationPolicy::regular);
  env_.presence.activateIgnoringOtherApps();
  env_.settings.isEnabled.set(true);
  env_.settings.smoothScrollEnabled.set(true);
  env_.settings.buttonMappingEnabled.set(true);
  env_.settings.cursorControlEnabled.set(true);
  env_.settings.gesturesEnabled.set(true);
  // The recording shows the panes, not the first-run tutorial (the store is a scratch copy).
  env_.settings.hasCompletedQuickTutorial.set(true);

  for (Theme theme : {Theme::dark, Theme::light}) {
    env_.print(QStringLiteral("\n🎥 [DemoVideoRecorder] Recording %1 theme showcase...")
                   .arg(themeName(theme).toUpper()));
    recordSingleTheme(theme, outputFolder);
  }
  env_.print(QStringLiteral("\n⚙️ [DemoVideoRecorder] Post-processing videos with ffmpeg..."));
  processVideosWithFFmpeg(outputFolder);

  if (!missing_.isEmpty()) {
    env_.print(QStringLiteral("\n❌ [DemoVideoRecorder] %1 file(s) were not produced: %2")
                   .arg(missing_.size())
                   .arg(missing_.join(QStringLiteral(", "))));
    return 1;
  }
  env_.print(QStringLiteral("\n🎉 [DemoVideoRecorder] All video clips generated successfully!"));
  return 0;
}

// Makes one raw recording. It returns no result: a failure is printed here and shows up later,
// when processVideosWithFFmpeg finds no raw file. setAppearance and visibleFrame may be left empty
// in the environment, but the other callbacks are called unchecked and must be set.
void DemoVideoRecorder::recordSingleTheme(Theme theme, const QString& folder) {
  if (env_.setAppearance) env_.setAppearance(theme);
  const QRect visible =
      env_.visibleFrame ? env_.visibleFrame().value_or(QRect(0, 0, 1440, 900)) : QRect(0, 0, 1440, 900);
  const QRect backdrop = backdropRect(visible);

  // A local object, so the early returns below also take the backdrop off the screen.
  StudioBackdropView backdropWindow(
      theme == Theme::dark ? StudioBackdropView::Theme::dark : StudioBackdropView::Theme::light, nullptr);
  // Without a frame the window covers exactly the rectangle that is recorded.
  backdropWindow.setWindowFlags(Qt::FramelessWindowHint);
  backdropWindow.setGeometry(backdrop);
  backdropWindow.show();

  env_.settings.selectedTab.set(SettingsTab::scroll);
  env_.windows.show(SettingsTab::scroll);
  env_.wait(0.6);
  QWidget* window = env_.windows.window();
  if (!window) {
    env_.print(QStringLiteral("❌ Error: Could not obtain settings window"));
    return;
  }
  // Nor the permission screen, which stands in front of every pane while the input devices
  // cannot be used.
  if (SettingsView* view = env_.windows.settingsView()) view->dismissOnboarding();
  // Above the backdrop, centred on it.
  window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  window->move(backdrop.x() + (backdrop.width() - window->width()) / 2,
               backdrop.y() + (backdrop.height() - window->height()) / 2);
  // Changing a window flag hides a window that was already visible, so it has to be shown again.
  window->show();
  window->raise();
  window->activateWindow();
  env_.wait(0.5);

  const QString raw = filePath(folder, QStringLiteral("raw_%1.mov").arg(themeName(theme)));
  // A raw file from an earlier run would otherwise pass for this recording if ffmpeg failed to
  // start.
  QFile::remove(raw);
  env_.print(QStringLiteral("  -> Launching ffmpeg screen recording (rect: %1,%2,%3,%4 for %5s)...")
                 .arg(backdrop.x())
                 .arg(backdrop.y())
                 .arg(backdrop.width())
                 .arg(backdrop.height())
                 .arg(kRecordSeconds));
  // The text doubles as the failure flag: once both cases below are through, anything in it means
  // that there is no recording to wait for.
  QString error;
  if (env_.display.isEmpty())
    error = QStringLiteral("no X display to record (DISPLAY is not set)");
  else if (!env_.startRecording(ffmpeg_, recordingArguments(env_.display, backdrop, raw), &error) &&
           error.isEmpty())
    error = QStringLiteral("ffmpeg could not be started");
  if (!error.isEmpty()) {
    env_.print(QStringLiteral("❌ Failed to start screen recording: ") + error);
    return;
  }
  // Gives ffmpeg time to begin capturing before the first change. With the 9.3 s of the timeline
  // this makes 9.9 s, inside the 11 s that are recorded.
  env_.wait(0.6);
  runAnimationTimeline(window);
  // Waits out the rest of the recording, about a second, because ffmpeg stops at its own time
  // limit. The status is only printed; the raw file's existence is what counts later.
  const int status = env_.finishRecording();
  env_.print(QStringLiteral("  -> Recording completed with status: %1").arg(status));
  backdropWindow.hide();
  env_.wait(0.4);
}

// The waits add up to 9.3 s. Together with the 0.6 s before it, a longer script must stay below
// kRecordSeconds or its end is not recorded.
void DemoVideoRecorder::runAnimationTimeline(QWidget* settingsWindow) {
  SettingsStore& s = env_.settings;
  // Applied at both ends, so the video closes on the values it opened with and the second theme
  // starts from the same scroll settings as the first.
  auto resetScroll = [&s] {
    s.selectedTab.set(SettingsTab::scroll);
    s.scrollDuration.set(25);
    s.scrollBrakePoint.set(0.8);
    s.scrollSpeed.set(5.2);
  };
  resetScroll();
  env_.wait(0.8);
  s.scrollDuration.set(18);
  s.scrollBrakePoint.set(0.95);
  env_.wait(0.7);
  s.scrollSpeed.set(7.2);
  env_.wait(0.6);
  postScroll(settingsWindow, -30);
  env_.wait(0.15);
  postScroll(settingsWindow, -65);
  env_.wait(0.15);
  postScroll(settingsWindow, -40);
  env_.wait(0.9);
  s.selectedTab.set(SettingsTab::mouse);
  env_.wait(0.9);
  // Flipping the current value makes the switch visibly move whatever its state was; the second
  // theme's pass flips it again.
  s.disableAcceleration.set(!s.disableAcceleration());
  env_.wait(0.8);
  s.cursorSpeed.set(1.35);
  env_.wait(0.9);
  s.selectedTab.set(SettingsTab::buttons);
  env_.wait(1.2);
  s.selectedTab.set(SettingsTab::smart);
  env_.wait(1.2);
  resetScroll();
  env_.wait(1.0);
}

// The event is placed at the centre of the window so that it is aimed at the pane being shown, and
// is marked continuous with a point delta, as from a device that scrolls smoothly rather than in
// notches.
void DemoVideoRecorder::postScroll(QWidget* settingsWindow, int delta) {
  InputEvent event(EventType::scrollWheel, QPointF(settingsWindow->frameGeometry().center()));
  event.setIntegerField(EventField::scrollWheelEventIsContinuous, 1);
  event.setIntegerField(EventField::scrollWheelEventPointDeltaAxis1, delta);
  env_.events.post(event, EventTapLocation::hid);
}

bool DemoVideoRecorder::runFFmpeg(const QStringList& arguments, const QString& output) {
  const std::optional<int> status = env_.runCommand(ffmpeg_, arguments);
  // An absent status never equals 0, so a failed start lands in the failure branch. The size check
  // also rejects an exit status of 0 that left no file or an empty one.
  if (status == 0 && QFileInfo(output).size() > 0) {
    env_.print(QStringLiteral("  ✓ Created: ") + output);
    return true;
  }
  missing_ << QFileInfo(output).fileName();
  env_.print(QStringLiteral("  ❌ Not created: %1 (%2)")
                 .arg(output, status ? QStringLiteral("ffmpeg exit status %1").arg(*status)
                                     : QStringLiteral("ffmpeg could not be started: ") + ffmpeg_));
  return false;
}

void DemoVideoRecorder::processVideosWithFFmpeg(const QString& folder) {
  // Converting to yuv420p makes the file playable in common players and needs the even sides that
  // backdropRect ensures. The faststart flag moves the index to the front, so playback can begin
  // before the whole file has loaded.
  const QStringList h264 = {
      QStringLiteral("-c:v"),       QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
      QStringLiteral("yuv420p"),    QStringLiteral("-preset"), QStringLiteral("slow"),
      QStringLiteral("-crf"),       QStringLiteral("18"),      QStringLiteral("-movflags"),
      QStringLiteral("+faststart"), QStringLiteral("-an")};
  // For this encoder a bit rate of 0 turns -crf into a constant-quality mode instead of a quality
  // limit under a target rate.
  const QStringList vp9 = {QStringLiteral("-c:v"), QStringLiteral("libvpx-vp9"), QStringLiteral("-b:v"),
                           QStringLiteral("0"),    QStringLiteral("-crf"),       QStringLiteral("26"),
                           QStringLiteral("-an")};
  // Nobody is there to answer a prompt: ffmpeg must not read the terminal, and must overwrite old
  // outputs without asking.
  const QStringList head = {QStringLiteral("-nostdin"), QStringLiteral("-y")};
  bool bothRaw = true;
  for (Theme theme : {Theme::dark, Theme::light}) {
    const QString n = themeName(theme);
    const QString raw = filePath(folder, QStringLiteral("raw_%1.mov").arg(n));
    if (!QFileInfo::exists(raw)) {
      env_.print(QStringLiteral("⚠️ Raw video not found: ") + raw);
      // Only the raw file is listed, not the three made from it. If neither theme has one, the run
      // reports 2 files and skips the showcase.
      missing_ << QFileInfo(raw).fileName();
      bothRaw = false;
      continue;
    }
    const QString mp4 = filePath(folder, QStringLiteral("Corvane-%1.mp4").arg(n));
    const QString webm = filePath(folder, QStringLiteral("Corvane-%1.webm").arg(n));
    runFFmpeg(head + QStringList{QStringLiteral("-i"), raw} + h264 + QStringList{mp4}, mp4);
    runFFmpeg(head + QStringList{QStringLiteral("-i"), raw} + vp9 + QStringList{webm}, webm);
    const QString mov = filePath(folder, QStringLiteral("Corvane-%1.mov").arg(n));
    if (!DeveloperModeSupport::replaceWithCopy(raw, mov)) {
      missing_ << QFileInfo(mov).fileName();
      env_.print(QStringLiteral("  ❌ Not created: ") + mov);
    }
  }
  if (bothRaw) {
    env_.print(QStringLiteral("  -> Creating combined Showcase Video (Dark + Light wipe)..."));
    const QString mp4 = filePath(folder, QStringLiteral("Corvane-showcase.mp4"));
    const QString webm = filePath(folder, QStringLiteral("Corvane-showcase.webm"));
    // Both inputs are cut to 5.5 s and restarted at time zero. The wipe begins at 5.5 - 0.8 = 4.7
    // s, so it ends just as the dark clip does, and the result lasts 5.5 + 5.5 - 0.8 = 10.2 s.
    const QStringList wipe = {
        QStringLiteral("-i"),
        filePath(folder, QStringLiteral("raw_dark.mov")),
        QStringLiteral("-i"),
        filePath(folder, QStringLiteral("raw_light.mov")),
        QStringLiteral("-filter_complex"),
        QStringLiteral("[0:v]trim=duration=5.5,setpts=PTS-STARTPTS[v0];[1:v]trim=duration=5.5,setpts=PTS-"
                       "STARTPTS[v1];[v0][v1]xfade=transition=wipeleft:duration=0.8:offset=4.7[v]"),
        QStringLiteral("-map"),
        QStringLiteral("[v]")};
    // The WebM is made from the finished MP4, so without that file it is listed as missing and not
    // attempted.
    if (runFFmpeg(head + wipe + h264 + QStringList{mp4}, mp4))
      runFFmpeg(head + QStringList{QStringLiteral("-i"), mp4} + vp9 + QStringList{webm}, webm);
    else
      missing_ << QFileInfo(webm).fileName();
  }
  copyKeyVideosToWebsite(folder);
}

void DemoVideoRecorder::copyKeyVideosToWebsite(const QString& folder) {
  const QString website = DeveloperModeSupport::websiteFolder(folder);
  // The website folder is optional: without it nothing is copied, and the run can still succeed.
  if (!QFileInfo(website).isDir()) return;
  for (const char* name : kWebsiteCopies) {
    const QString source = filePath(folder, QString::fromLatin1(name));
    if (QFileInfo::exists(source))
      DeveloperModeSupport::replaceWithCopy(source, filePath(website, QString::fromLatin1(name)));
  }
  env_.print(QStringLiteral("  ✓ Deployed video assets to ") +
             QDir(QDir::currentPath()).relativeFilePath(website) + QLatin1Char('/'));
}

}  // namespace corvane
