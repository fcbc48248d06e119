#pragma once

#include "model/SettingsSubsection.h"
#include "model/SettingsTab.h"
#include "model/SmartSubTab.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace corvane {

class AppNotifications;
class EngineStatus;
class HealthBanner;
class SettingsRecoveryNotice;
class SettingsSaveNotice;
class MainScheduler;
class SettingsHeader;
class SettingsRoutes;
class SettingsStore;
class SettingsTabBar;
class SettingsWindowController;
class ThemedLabel;
class WindowAccessNotice;
class WindowAccessSetup;
class WindowList;

// The settings window's root: the first-run permission screen or the main column (header, tab
// bar, health banner, the selected pane), the tutorial laid over everything on request, and the
// repair sheet. It turns the controller's one-shot requests and the app notifications into those
// presentations. Its state lives as long as the view; a new window starts afresh.
class SettingsView : public QWidget {
  Q_OBJECT
 public:
  struct Services {
    SettingsStore& settings;
    EngineStatus& engine;
    SettingsWindowController& controller;
    AppNotifications& notifications;
    MainScheduler& scheduler;
    const SettingsRoutes& routes;
    // Says which windows are out of reach; none: nothing is said.
    const WindowList* windows = nullptr;
    // Sets up what the desktop lacks for the windows, offered beside that line; none: not offered.
    WindowAccessSetup* windowAccess = nullptr;
  };

  explicit SettingsView(Services services, QWidget* parent = nullptr);
  ~SettingsView() override;

  bool showRepairSheet() const { return showRepairSheet_; }
  bool showTutorialSheet() const { return showTutorialSheet_; }
  bool pulseIndicator() const { return pulseIndicator_; }
  bool hasDismissedOnboarding() const { return hasDismissedOnboarding_; }
  // The permission screen covers the window (nothing of the main layout exists).
  bool isShowingOnboarding() const;

  void setShowRepairSheet(bool show);
  void setShowTutorialSheet(bool show);

  // The actions handed to the permission screen and the tutorial.
  void dismissOnboarding();
  void finishTutorial();
  void navigateFromTutorial(SettingsTab tab, std::optional<SmartSubTab> subTab,
                            std::optional<SettingsSubsection> subsection);
  // Runs each time the view comes on screen.
  void appear();

  SettingsHeader* header() const { return header_; }
  SettingsTabBar* tabBar() const { return tabBar_; }
  HealthBanner* banner() const { return banner_; }
  SettingsRecoveryNotice* recoveryNotice() const { return recoveryNotice_; }
  SettingsSaveNotice* saveNotice() const { return saveNotice_; }
  // One line under the banner on the tabs of the window features, when windows are out of reach.
  ThemedLabel* windowNote() const;
  // That line with its set-up button.
  WindowAccessNotice* windowAccessNotice() const { return windowNote_; }
  QWidget* currentPane() const { return pane_; }
  SettingsTab currentPaneTab() const { return paneTab_; }
  QWidget* tutorialOverlay() const { return overlay_; }
  QDialog* repairSheet() const { return sheet_; }

  QSize minimumSizeHint() const override { return {640, 700}; }
  QSize sizeHint() const override { return {700, 750}; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void updateGate();
  void buildMainColumn();
  void routePane();
  void updateWindowNote();
  void updateTutorialOverlay();
  void updateRepairSheet();
  void startPulse();

  Services services_;
  bool showRepairSheet_ = false;
  bool showTutorialSheet_ = false;
  bool pulseIndicator_ = false;
  bool hasDismissedOnboarding_ = false;

  QWidget* onboarding_ = nullptr;
  QWidget* main_ = nullptr;
  SettingsHeader* header_ = nullptr;
  SettingsTabBar* tabBar_ = nullptr;
  HealthBanner* banner_ = nullptr;
  SettingsRecoveryNotice* recoveryNotice_ = nullptr;
  SettingsSaveNotice* saveNotice_ = nullptr;
  WindowAccessNotice* windowNote_ = nullptr;
  QWidget* paneArea_ = nullptr;
  QPointer<QWidget> pane_;
  SettingsTab paneTab_ = SettingsTab::scroll;
  QWidget* overlay_ = nullptr;
  QPointer<QDialog> sheet_;
  QVariantAnimation* pulse_ = nullptr;
};

}  // namespace corvane
