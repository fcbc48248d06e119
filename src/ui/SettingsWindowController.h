#pragma once

#include "model/SettingsTab.h"
#include "platform/MainScheduler.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

namespace corvane {

class AppNotifications;
class ApplicationPresence;
class EngineStatus;
class SettingsRoutes;
class WindowAccessSetup;
class WindowList;
class SettingsStore;
class SettingsView;

// Owns the settings window and the feedback window, switches the application between regular
// (while one of them is open) and accessory, hides menu-bar and floating panels when one comes
// forward, carries the two requests the root view consumes when shown, and raises the plugin
// install prompt. Main thread only.
class SettingsWindowController : public QObject {
  Q_OBJECT
 public:
  struct Services {
    SettingsStore& settings;
    EngineStatus& engine;
    MainScheduler& scheduler;
    ApplicationPresence& presence;
    AppNotifications& notifications;
    const SettingsRoutes& routes;
    // Which windows are out of reach, said on the window features' tabs; none: nothing is said.
    const WindowList* windows = nullptr;
    // Sets up what the desktop lacks for the windows; none: not offered.
    WindowAccessSetup* windowAccess = nullptr;
    // Ends the application, as the tray's Quit does (Ctrl+Q in the settings window); none: the
    // key is not bound.
    std::function<void()> quit = {};
  };
  // Builds the feedback form for a topic (its raw text) and an optional device value.
  using FeedbackFormBuilder =
      std::function<QWidget*(const QString& topic, const QVariant& device, QWidget* parent)>;

  explicit SettingsWindowController(Services services, QObject* parent = nullptr);
  ~SettingsWindowController() override;

  // The process-wide controller on the shared store and the shared engine.
  static SettingsWindowController& shared();
  // Wires the engine that sharedEngine() forwards to; it may come after the controller was made.
  static void setSharedEngine(EngineStatus* engine);
  // One engine for the process's views: it forwards to the one wired with setSharedEngine, and
  // reads as absent (not running, no permission) until then.
  static EngineStatus& sharedEngine();

  // The content size of the settings window on a screen's visible frame (none: no screen).
  static QSize windowSize(const std::optional<QRect>& visibleFrame);
  // Whether dismissMenuBarPopovers orders out a window of this class at this level.
  static bool isMenuBarPopover(const QString& className, int level);
  // The window level a Qt window stands for: 0 normal, 3 floating, 25 status bar, 101 pop-up
  // menu. A "corvaneWindowLevel" property overrides what the flags say.
  static int windowLevel(const QWidget* window);

  void show(std::optional<SettingsTab> tab = std::nullopt);
  // Opens the plugins page and posts the install prompt for `plugin` now, 60 ms and 180 ms later.
  void promptPluginInstall(const QVariant& plugin);
  void showFeedback(const QString& topic, const QVariant& device = {});
  void dismissMenuBarPopovers();
  // Deletes both windows now (quitting).
  void closeWindows();

  QWidget* window() const { return window_; }
  SettingsView* settingsView() const;
  QWidget* feedbackWindow() const { return feedbackWindow_; }

  bool shouldPresentRepairSheet = false;
  bool shouldPresentTutorialSheet = false;

  // Wiring done at start-up by the components that own these pieces.
  void setPendingPluginSetter(std::function<void(const QVariant&)> setter) {
    setPendingPlugin_ = std::move(setter);
  }
  void setFeedbackFormBuilder(FeedbackFormBuilder builder) { feedbackBuilder_ = std::move(builder); }
  // Where the visible frame of the main screen comes from (tests script it).
  void setVisibleFrameSource(std::function<std::optional<QRect>()> source) {
    visibleFrame_ = std::move(source);
  }

  // The window-delegate callback: forgets the closing window and, with both windows gone and no
  // Dock icon wanted, returns to the accessory policy.
  void windowWillClose(QWidget* window);

 private:
  QWidget* buildSettingsWindow();
  QWidget* buildFeedbackWindow(const QString& topic, const QVariant& device);
  void bringForward(QWidget* window);
  std::optional<QRect> visibleFrame() const;

  Services services_;
  QPointer<QWidget> window_;
  QPointer<QWidget> feedbackWindow_;
  std::function<void(const QVariant&)> setPendingPlugin_;
  FeedbackFormBuilder feedbackBuilder_;
  std::function<std::optional<QRect>()> visibleFrame_;
};

}  // namespace corvane
