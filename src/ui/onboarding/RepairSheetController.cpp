/*
 * Turns engine health and permission events into the message, success badge and done marks of a
 * repair sheet. The one-click fix and the verification both report through setOutcome, which
 * stores the result and emits changed so that a listener reads the getters again; a success then
 * also goes through dismissLater to close the sheet. Health, the repairing state and the step
 * marks are not stored here but asked of the engine at each call, so they show its state at that
 * moment.
 */
#include "ui/onboarding/RepairSheetController.h"

#include "engine/EngineStatus.h"
#include "model/AppNotifications.h"
#include "model/SettingsStore.h"
#include "platform/MainScheduler.h"
#include "platform/PermissionNotifications.h"
#include "ui/SmoothTheme.h"

#include <QGuiApplication>

namespace corvane {

using Kind = AccessibilityHealthStatus::Kind;

// Services holds references, so the engine, settings, scheduler and both notification objects must
// outlive this controller.
RepairSheetController::RepairSheetController(Services services, std::function<void()> dismiss,
                                             QObject* parent)
    : QObject(parent), services_(std::move(services)), dismiss_(std::move(dismiss)) {
  // Coming back from granting the access, or the access changing, verifies at once, whatever
  // runs already.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    // Only the change to active verifies; a change to inactive, hidden or suspended does nothing.
    // With a plain QCoreApplication the cast gives null and this trigger is left out.
    connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
      if (state == Qt::ApplicationActive) verifyConnection();
    });
  }
  connect(&services_.permissionNotifications, &PermissionNotifications::accessMayHaveChanged, this,
          [this] { verifyConnection(); });
  connect(&services_.notifications, &AppNotifications::accessibilityPermissionRestored, this,
          [this] { handleRestored(); });
  // Signal to signal: an engine change is passed on as changed without touching the stored message
  // or badge.
  connect(&services_.engine, &EngineStatus::changed, this, &RepairSheetController::changed);
}

AccessibilityHealthStatus RepairSheetController::status() const {
  return services_.engine.healthStatus();
}

bool RepairSheetController::isRepairing() const {
  return services_.engine.isRepairing();
}

// The marks are independent, not a sequence. With access granted and the breaker tripped, steps 1
// and 2 are done and step 3 is not, even if the engine runs.
std::array<RepairSheetController::Step, 3> RepairSheetController::steps() const {
  EngineStatus& engine = services_.engine;
  return {{
      {1, tr("Re-check Device Access"),
       tr("Access can look granted and still fail to open the devices, for example after a rule or "
          "kernel module changed. One-Click Fix checks again."),
       // Done when the check found the devices open, never while there is no access at all.
       engine.isAccessibilityEnabled() &&
           (status().kind() == Kind::healthy || status().kind() == Kind::trippedSafetyBreaker)},
      {2, tr("Grant Input Access"),
       tr("Your user needs read access to the mouse under /dev/input and write access to /dev/uinput."),
       engine.isAccessibilityEnabled()},
      {3, tr("Reconnect Core Event Engine"),
       tr("Verifies Corvane can read scroll and button signals from the input devices."),
       engine.isRunning() && !engine.isCircuitBreakerTripped()},
  }};
}

void RepairSheetController::appear() {
  services_.engine.checkHealth();
}

// Badge and message are both stored before the signal, so a listener never sees a new message with
// the old badge.
void RepairSheetController::setOutcome(bool success, const QString& message) {
  showSuccessBadge_ = success;
  verificationMessage_ = message;
  emit changed();
}

// Goes through close(), which reads dismiss_ when the delay ends, so a function set by setDismiss
// in the meantime is the one called.
void RepairSheetController::dismissLater() {
  services_.scheduler.postAfter(
      kDismissDelay, [this] { close(); }, this);
}

// The progress message is replaced either by the posted callback or, when nothing could be
// launched, by the message at the end.
void RepairSheetController::runOneClickFix() {
  setOutcome(false, tr("Re-checking input access and running its setup..."));
  fixLaunched_ = true;
  // The return value and the callback can both report. If the launch returns false, the posted
  // lambda sees the flag down and leaves the message already shown.
  fixLaunched_ = services_.engine.performOneClickFix([this] {
    // The repair ends inside the engine's poll; the outcome is read on a later turn.
    services_.scheduler.post(
        [this] {
          if (!fixLaunched_) return;  // said already
          EngineStatus& engine = services_.engine;
          if (engine.isAccessibilityEnabled() && engine.isRunning()) {
            services_.settings.isEnabled.set(true);
            engine.clearAutoDisabledDueToPermissionLoss();
            setOutcome(true, tr("Input access verified and Core Event Engine reconnected!"));
            dismissLater();
          } else {
            setOutcome(false, tr("Input access is still missing. Grant it (step 2), then click Verify."));
          }
        },
        this);
  });
  if (!fixLaunched_)
    setOutcome(false,
               tr("No access setup could be started here. Grant it by hand (step 2), then click Verify."));
}

// The probe decides between failure and success, and a failure returns before the settings are
// touched, so isEnabled keeps its value.
void RepairSheetController::verifyConnection() {
  EngineStatus& engine = services_.engine;
  isVerifying_ = true;
  emit changed();
  // The breaker is reset before the check, so the check and the start below work on its new state.
  engine.resetCircuitBreaker();
  engine.checkHealth();
  if (!engine.canCreateProbeTap()) {
    isVerifying_ = false;
    setOutcome(false, tr("Input access is still missing or the devices could not be opened."));
    return;
  }
  services_.settings.isEnabled.set(true);
  engine.clearAutoDisabledDueToPermissionLoss();
  // Asked only after the setting is on, so an engine that is running by now is not started again.
  if (!engine.isRunning()) engine.start();
  // Lowered before setOutcome, so the signal it emits shows the result with verifying already
  // over.
  isVerifying_ = false;
  if (engine.isRunning()) {
    setOutcome(true, tr("Core Event Engine verified and actively running!"));
    dismissLater();
  } else {
    setOutcome(false, tr("Input access granted, but Corvane could not start reading the input devices. Try One-Click Fix."));
  }
}

// Makes no engine call, because the restart has already happened when this signal arrives.
void RepairSheetController::handleRestored() {
  setOutcome(true, tr("Input access restored and Core Event Engine reconnected!"));
  dismissLater();
}

// Only a refused request sets a message; a started one leaves the sheet's text as it was.
void RepairSheetController::grantAccess() {
  if (!services_.engine.requestAccessibilityPermission(this))
    setOutcome(false,
               tr("No access setup could be started here. Grant it by hand (step 2), then click Verify."));
}

void RepairSheetController::relaunch() {
  services_.engine.relaunchApp();
}

void RepairSheetController::exportReport(QWidget* window) {
  if (services_.exportDiagnosticReport) services_.exportDiagnosticReport(window);
}

void RepairSheetController::close() {
  if (dismiss_) dismiss_();
}

// No default label, so a compiler that checks enum switches can point out a missing Kind. The
// final return covers values outside the enum with a null string.
QString RepairSheetController::title(Kind kind) {
  switch (kind) {
    case Kind::desyncedGhostEntry:
      return tr("Input Access Desynced");
    case Kind::trippedSafetyBreaker:
      return tr("Engine Paused for Input Safety");
    case Kind::checking:
      return tr("Checking Input Access...");
    case Kind::healthy:
      return tr("Input Access Active");
    case Kind::notGranted:
      return tr("Input Access Required");
    case Kind::repairing:
      return tr("Repairing Input Access...");
  }
  return {};
}

QString RepairSheetController::icon(Kind kind) {
  switch (kind) {
    case Kind::desyncedGhostEntry:
      return QStringLiteral("xmark.shield.fill");
    case Kind::trippedSafetyBreaker:
      return QStringLiteral("bolt.shield.fill");
    case Kind::checking:
    case Kind::repairing:
      return QStringLiteral("shield.lefthalf.filled");
    case Kind::healthy:
      return QStringLiteral("checkmark.shield.fill");
    case Kind::notGranted:
      return QStringLiteral("exclamationmark.shield.fill");
  }
  return {};
}

// Checking and repairing share the accent colour, which is also the fallback, so the result is a
// usable colour for an unknown kind too.
QColor RepairSheetController::color(Kind kind) {
  switch (kind) {
    case Kind::desyncedGhostEntry:
      return SmoothTheme::red();
    case Kind::trippedSafetyBreaker:
    case Kind::notGranted:
      return SmoothTheme::orange();
    case Kind::checking:
    case Kind::repairing:
      return SmoothTheme::accent();
    case Kind::healthy:
      return SmoothTheme::green();
  }
  return SmoothTheme::accent();
}

}  // namespace corvane
