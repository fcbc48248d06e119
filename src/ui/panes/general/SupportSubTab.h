#pragma once

#include "ui/panes/general/SupportStatus.h"
#include "ui/panes/general/SupportTools.h"

#include <QUrl>
#include <QWidget>

#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace corvane {

class AppNotifications;
class EngineStatus;
class GlowDot;
class MainScheduler;
class SettingsStore;
class SettingsWindowController;
class SymbolLabel;
class ThemedLabel;
class UpdateStatus;

// "System & Support": the input access and the engine with their repairs, the anonymous support
// ID, and the ways to help: the tutorial, feedback, the bug-report page, the input access setup
// and the diagnostic report. A short confirmation under the buttons says what a copy or a report
// action did. Main thread only.
class SupportSubTab : public QWidget {
  Q_OBJECT
 public:
  struct Services {
    SettingsStore& settings;
    EngineStatus& engine;
    MainScheduler& scheduler;
    AppNotifications& notifications;
    SettingsWindowController& windows;
    UpdateStatus& updates;
    SupportTools tools;
    QUrl webSite;
  };

  static constexpr double kCopyMessageSeconds = 2.5;
  static constexpr double kReportMessageSeconds = 3.0;
  // Long enough to read or copy the address by hand.
  static constexpr double kBrowserMessageSeconds = 10.0;

  explicit SupportSubTab(Services services, QWidget* parent = nullptr);

  // The confirmation shown, if any.
  std::optional<QString> message() const { return message_; }
  QString supportId() const;
  QUrl bugReportUrl() const;

  QPushButton* statusActionButton() const { return statusAction_; }
  QPushButton* diagnosticsButton() const { return diagnostics_; }
  QPushButton* engineButton() const { return engineButton_; }
  QPushButton* copySupportIdButton() const { return copyId_; }
  QPushButton* tutorialButton() const { return tutorial_; }
  QPushButton* feedbackButton() const { return feedback_; }
  QPushButton* supportHubButton() const { return supportHub_; }
  QPushButton* accessSetupButton() const { return accessSetup_; }
  QPushButton* copyAccessCommandButton() const { return copyCommand_; }
  QPushButton* reportButton() const { return reportButton_; }
  QMenu* reportMenu() const { return reportMenu_; }
  QAction* exportReportAction() const { return exportReport_; }
  QAction* copyReportAction() const { return copyReport_; }
  QAction* postLogAction() const { return postLog_; }
  QString statusTitle() const;
  QString statusIcon() const;
  std::optional<SupportStatus::Banner> shownBanner() const { return banner_; }
  QString engineText() const;
  QWidget* signedBadge() const { return badge_; }
  // What the status row's button and "Input Access Setup…" say when their step could not start;
  // empty while hidden.
  QString statusNotice() const;
  QString setupNotice() const;

  // The actions, as their buttons run them.
  void copyToClipboard(const QString& text, const QString& feedback);
  void copyDiagnosticReport();
  void exportDiagnosticReport();
  void postAnonymousLog();
  void replayTutorial();
  void openSupportHub();

  static constexpr const char* kSupportIdCopied = "Support ID copied to clipboard!";
  static constexpr const char* kAccessCommandCopied = "Copied input access command!";
  static constexpr const char* kReportCopied = "Diagnostic report copied to clipboard!";
  static constexpr const char* kReportExported = "Diagnostic report exported & copied to clipboard!";
  static constexpr const char* kLogQueued = "Anonymous diagnostic log queued for sending to the website.";
  static constexpr const char* kLogNotSent = "Anonymous diagnostic log not sent: analytics is turned off.";
  static constexpr const char* kSetupNotStarted =
      "No input access setup could be started here: it needs pkexec and the corvane-input-setup program "
      "beside Corvane. Give your user read access to the mouse under /dev/input and write access to "
      "/dev/uinput by hand; Corvane notices the new access by itself.";
  static constexpr const char* kRepairNotStarted =
      "One-Click Fix could not start the input access setup here: it needs pkexec and the "
      "corvane-input-setup program beside Corvane. Give your user the access by hand; Corvane notices "
      "it by itself.";

 private:
  QWidget* makeStatusCard();
  QWidget* makeSupportCard();
  void refresh();
  void runStatusAction();
  void runEngineAction();
  void requestAccess(QWidget* notice);
  // Shows `text`; after `seconds` it goes away, unless another text replaced it and `onlyOwn`.
  void showMessage(const QString& text, double seconds, bool onlyOwn);

  Services services_;
  std::optional<QString> message_;
  std::optional<SupportStatus::Action> action_;
  std::optional<SupportStatus::Banner> banner_;
  SupportStatus::EngineAction engineAction_ = SupportStatus::EngineAction::start;
  SymbolLabel* statusIcon_;
  ThemedLabel* statusTitle_;
  ThemedLabel* statusDescription_;
  QPushButton* statusAction_;
  QPushButton* diagnostics_;
  QWidget* bannerView_;
  SymbolLabel* bannerIcon_;
  ThemedLabel* bannerText_;
  GlowDot* engineDot_;
  ThemedLabel* engineText_;
  QPushButton* engineButton_;
  ThemedLabel* supportIdLabel_;
  QPushButton* copyId_;
  QWidget* badge_;
  QPushButton* tutorial_;
  QPushButton* feedback_;
  QPushButton* supportHub_;
  QPushButton* accessSetup_;
  QPushButton* copyCommand_;
  QPushButton* reportButton_;
  QMenu* reportMenu_;
  QAction* exportReport_;
  QAction* copyReport_;
  QAction* postLog_;
  QWidget* confirmation_;
  ThemedLabel* confirmationText_;
  QWidget* statusNotice_;
  QWidget* setupNotice_;
};

}  // namespace corvane
