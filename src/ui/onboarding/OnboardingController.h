#pragma once

#include <QColor>
#include <QObject>
#include <QString>

#include <functional>

namespace corvane {

class AppNotifications;
class EngineStatus;
class MainScheduler;
class WindowAccessSetup;

// What the first-run permission screen does: waits for input access, starts the engine when it
// arrives and hands the window back to its host 1.2 s later. It belongs to the settings window's
// root view, not to the screen: the root view removes the screen the moment the permission
// arrives, and a screen built again (the engine may drop the permission when its tap fails) shows
// the same state. Everything delayed is bound to this object. Main thread only.
class OnboardingController : public QObject {
  Q_OBJECT
 public:
  static constexpr double kPollInterval = 0.25;
  static constexpr double kDismissDelay = 1.2;

  // `requested`: the grant was asked for and its setup started; `setupUnavailable`: the grant or the
  // repair was asked for but no setup could be started (the user grants it by hand); `granted`:
  // the grant was handled; `notStarted`: granted, but the engine could not start afterwards.
  enum class Phase { notRequested, requested, setupUnavailable, granted, notStarted };

  struct Services {
    EngineStatus& engine;
    MainScheduler& scheduler;
    AppNotifications& notifications;
    // Sets up what the desktop lacks for other applications' windows; none: not offered.
    WindowAccessSetup* windowAccess = nullptr;
  };

  // `onDismiss` hands the window back to the host; it may be empty.
  OnboardingController(Services services, std::function<void()> onDismiss, QObject* parent = nullptr);

  // The controller of the root view `host`, made on first use and kept as its child.
  static OnboardingController& of(QObject* host, Services services, std::function<void()> onDismiss);

  Phase phase() const;
  WindowAccessSetup* windowAccess() const { return services_.windowAccess; }
  bool canDismiss() const { return static_cast<bool>(onDismiss_); }
  bool isPolling() const { return isChecking_; }
  // The last grant request found nothing to open: the user follows the steps by hand.
  bool grantUnavailable() const { return grantUnavailable_; }
  bool hasGranted() const { return justGranted_; }
  // What the grant gives, as the system says it; a general line when it says nothing.
  QString grantDescription() const;

  // The screen came on screen: starts waiting for the permission (once).
  void appear();
  // "Grant Input Access": asks the engine for the grant and keeps waiting.
  void requestAccess();
  // "…not working? Repair": the engine's one-click repair; its outcome arrives through the
  // wait or the restored notification.
  void repair();
  // "Open Repair Sheet", offered when the engine could not start.
  void openRepairSheet();
  // "Continue anyway" and "Get Started": back to the host at once.
  void dismiss();

  // Step 1's two lines for a phase: how to start the setup, or that it could not start.
  static QString stepOneLine(Phase phase);
  static QString stepOneDetail(Phase phase, const QString& grantDescription);
  // The status card's texts and colour for a phase. `appName` appears only while waiting.
  static QString statusTitle(Phase phase);
  static QString statusSubtitle(Phase phase, const QString& appName, bool grantUnavailable);
  static QColor statusColor(Phase phase);
  // The program's display name, else "Corvane".
  static QString appName();

 signals:
  void changed();

 private:
  void startPolling();
  void handlePermissionGranted();

  Services services_;
  std::function<void()> onDismiss_;
  bool isChecking_ = false;
  bool hasRequested_ = false;
  bool justGranted_ = false;
  bool engineNotStarted_ = false;
  bool grantUnavailable_ = false;
};

}  // namespace corvane
