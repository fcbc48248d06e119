#pragma once

#include "engine/AccessibilityHealthStatus.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QWidget;

namespace corvane {

class AppNotifications;
class EngineStatus;
class MainScheduler;
class PermissionNotifications;
class SettingsStore;

// What the accessibility repair sheet does: shows the engine's health, runs the one-click fix
// and the verification, and closes the sheet 0.8 s after any success. It verifies by itself
// whenever the application becomes active again or the input access may have changed. It lives
// as long as the sheet it belongs to; every delayed call is bound to it. Main thread only.
class RepairSheetController : public QObject {
  Q_OBJECT
 public:
  static constexpr double kDismissDelay = 0.8;

  struct Services {
    EngineStatus& engine;
    SettingsStore& settings;
    MainScheduler& scheduler;
    AppNotifications& notifications;
    PermissionNotifications& permissionNotifications;
    // Copies the diagnostic report and asks where to save it (the window is the dialog's parent).
    std::function<void(QWidget* window)> exportDiagnosticReport;
  };

  struct Step {
    int number;
    QString title;
    QString description;
    bool isCompleted;
  };

  // `dismiss` closes the sheet.
  RepairSheetController(Services services, std::function<void()> dismiss, QObject* parent = nullptr);
  void setDismiss(std::function<void()> dismiss) { dismiss_ = std::move(dismiss); }

  bool isVerifying() const { return isVerifying_; }
  const std::optional<QString>& verificationMessage() const { return verificationMessage_; }
  bool showSuccessBadge() const { return showSuccessBadge_; }
  AccessibilityHealthStatus status() const;
  bool isRepairing() const;
  // The three recovery steps with their done marks, read now.
  std::array<Step, 3> steps() const;

  // The sheet came on screen: a fresh health check.
  void appear();
  void runOneClickFix();
  void verifyConnection();
  // The engine restarted the tap by itself because the permission came back.
  void handleRestored();
  // "Grant Access": joins the process's one permission request.
  void grantAccess();
  void relaunch();
  void exportReport(QWidget* window);
  void close();

  static QString title(AccessibilityHealthStatus::Kind kind);
  static QString icon(AccessibilityHealthStatus::Kind kind);
  static QColor color(AccessibilityHealthStatus::Kind kind);

 signals:
  void changed();

 private:
  void setOutcome(bool success, const QString& message);
  void dismissLater();

  Services services_;
  std::function<void()> dismiss_;
  bool isVerifying_ = false;
  std::optional<QString> verificationMessage_;
  bool showSuccessBadge_ = false;
  bool fixLaunched_ = true;  // the last one-click fix started the access setup
};

}  // namespace corvane
