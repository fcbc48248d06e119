#pragma once

#include "model/SettingsSubsection.h"
#include "ui/panes/general/SupportTools.h"

#include <QMessageBox>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QMessageBox;
class QScrollArea;
class QVBoxLayout;

namespace corvane {

class AppNotifications;
class EngineStatus;
class GeneralSubsectionBar;
class LoginItems;
class MainScheduler;
class SettingsStore;
class SettingsWindowController;
class UpdateStatus;

// What the Settings tab reads and writes besides the store.
struct GeneralPaneServices {
  // Asks for a file (nothing: cancelled) and answers through `done`, maybe later.
  using FileChooser = std::function<void(QWidget* window, std::function<void(std::optional<QString>)> done)>;

  SettingsStore& settings;
  LoginItems& loginItems;
  QUrl webSite;
  FileChooser chooseExportFile;  // empty: a save dialog
  FileChooser chooseImportFile;  // empty: an open dialog
  std::function<void(const QString&)> console;  // empty: standard output
  // What the updates and support sub-tabs show and drive; null: the process-wide one.
  UpdateStatus* updates = nullptr;
  EngineStatus* engine = nullptr;
  MainScheduler* scheduler = nullptr;
  AppNotifications* notifications = nullptr;
  SettingsWindowController* windows = nullptr;
  SupportTools support = {};
  // Builds the plugins sub-tab (the plugin hub); empty: a placeholder.
  std::function<QWidget*(QWidget* parent)> pluginHub = {};
};

// The Settings tab: the bar of its four sub-tabs and the selected sub-tab below it, plus the
// confirmation and restore alerts the sub-tabs share. The selection is the store's (memory only,
// so every launch opens on General); the content follows it, built afresh each time.
class GeneralSettingsView : public QWidget {
  Q_OBJECT
 public:
  explicit GeneralSettingsView(GeneralPaneServices services, QWidget* parent = nullptr);

  GeneralSubsectionBar* subsectionBar() const { return bar_; }
  SettingsSubsection shownSubsection() const { return shown_; }
  // The shown sub-tab's content, and the scroller around it (none for the plugins sub-tab).
  QWidget* content() const { return content_; }
  QScrollArea* scrollArea() const { return scroll_; }
  // The alert on screen, if any.
  QMessageBox* alert() const { return alert_; }

  void exportSettings();
  void importSettings();
  void confirmReset();

  static constexpr const char* kResetTitle = "Reset All Settings?";
  static constexpr const char* kRestoreTitle = "Profile Restore";
  static constexpr const char* kExportTitle = "Profile Export";

 private:
  void showSubsection();
  QWidget* makeContent(SettingsSubsection subsection);
  QWidget* makeUpdatesContent();
  QWidget* makeSupportContent();
  QWidget* makeScrolling(QWidget* body);
  void showAlert(const QString& title, const QString& message);
  void log(const QString& line) const;
  void alignLoginItem();

  GeneralPaneServices services_;
  GeneralSubsectionBar* bar_;
  QVBoxLayout* area_;
  QWidget* content_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QPointer<QMessageBox> alert_;
  SettingsSubsection shown_ = SettingsSubsection::general;
};

}  // namespace corvane
