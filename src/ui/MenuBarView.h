#pragma once

#include "model/SettingsTab.h"

#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QMenu;

namespace corvane {

class AppNotifications;
class EngineStatus;
class MenuBarHeaderView;
class MenuBarToggle;
class SettingsStore;
class SettingsWindowController;
class UpdateStatus;
class Workspace;

// The content of the tray's window: the header, the master switch, three groups of feature
// switches, the Help and Open menus, Settings… and Quit. Every action that leads elsewhere first
// hides the window it sits in and the other menu-bar popovers. Main thread only.
class MenuBarView : public QWidget {
  Q_OBJECT
 public:
  struct Services {
    SettingsStore& settings;
    EngineStatus& engine;
    UpdateStatus& updates;
    SettingsWindowController& windows;
    AppNotifications& notifications;
    Workspace& workspace;
    // The redacted support report's text.
    std::function<QString()> diagnosticReport;
    // Ends the application.
    std::function<void()> quit;
    // The maker's web site; the documentation is its "/docs" page.
    QUrl website;
  };

  static constexpr int kWidth = 280;

  explicit MenuBarView(Services services, QWidget* parent = nullptr);
  // On the process-wide services.
  static Services sharedServices();

  static QUrl documentationUrl(const QUrl& website);

  // Both menus are built anew for every click, titled like their rows; the caller owns them.
  QMenu* buildHelpMenu();
  QMenu* buildOpenMenu();

  MenuBarHeaderView* header() const { return header_; }
  // The feature switches, master switch first.
  QList<MenuBarToggle*> toggles() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 signals:
  // A web page from the menus did not open (no browser); the message gives its address. The popup
  // is closed by then, so the tray shows it.
  void webPageNotOpened(const QString& message);

 private:
  void closeMenuBarWindow();
  void openSettings(std::optional<SettingsTab> tab);
  void runUpdateItem();
  void copyDiagnosticReport();
  void openWebPage(const QUrl& url);

  Services services_;
  MenuBarHeaderView* header_;
};

}  // namespace corvane
