#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class QWidget;

namespace corvane {

class ApplicationPresence;
class EventPoster;
class SettingsStore;
class SettingsWindowController;

// The unattended showcase recording: for the dark and then the light appearance, the settings
// window on a studio backdrop is recorded for 11 s with ffmpeg (x11grab, so it needs an X
// display) while a scripted timeline changes settings, switches tabs and scrolls; then ffmpeg
// makes MP4 and WebM files and a combined showcase. Every tool run and output is checked; the run
// succeeds only when every output exists.
class DemoVideoRecorder {
 public:
  enum class Theme { dark, light };

  struct Environment {
    SettingsStore& settings;
    SettingsWindowController& windows;
    ApplicationPresence& presence;
    EventPoster& events;
    // The visible area of the main screen (global coordinates), absent without a screen.
    std::function<std::optional<QRect>()> visibleFrame;
    // The X display ffmpeg records (":0"); empty when there is none.
    QString display;
    // Runs a program to its end; its exit status, or none when it could not be started.
    std::function<std::optional<int>(const QString& program, const QStringList& arguments)> runCommand;
    // Starts the recording without waiting; false (with the reason) when it could not start.
    std::function<bool(const QString& program, const QStringList& arguments, QString* error)> startRecording;
    // Waits for the started recording to end; its exit status.
    std::function<int()> finishRecording;
    std::function<void(double seconds)> wait;
    std::function<void(const QString&)> print;
    // Switches the application's appearance.
    std::function<void(Theme)> setAppearance;
  };

  static constexpr int kRecordSeconds = 11;
  static const std::array<const char*, 6> kWebsiteCopies;

  explicit DemoVideoRecorder(Environment environment);
  static Environment sharedEnvironment();

  // The whole run into `outputFolder`; 0 when every output exists, 1 otherwise.
  int recordDemoVideos(const QString& outputFolder);

  // The backdrop: the visible area less 40 px each way, at most 1120 × 880, centred, with even
  // sides (the encoders need them).
  static QRect backdropRect(const QRect& visible);
  // ffmpeg's x11grab arguments recording `rect` of `display` into `output`.
  static QStringList recordingArguments(const QString& display, const QRect& rect, const QString& output);
  // The ffmpeg to run: the ffmpegPath setting, else the one on PATH.
  static QString ffmpegProgram(const QString& setting);
  static QString themeName(Theme theme);

 private:
  void recordSingleTheme(Theme theme, const QString& folder);
  void runAnimationTimeline(QWidget* settingsWindow);
  void postScroll(QWidget* settingsWindow, int delta);
  void processVideosWithFFmpeg(const QString& folder);
  void copyKeyVideosToWebsite(const QString& folder);
  bool runFFmpeg(const QStringList& arguments, const QString& output);

  Environment env_;
  QString ffmpeg_;
  QStringList missing_;
};

}  // namespace corvane
