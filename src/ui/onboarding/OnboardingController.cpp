/*
 * Turns news about input access, which can arrive by several routes, into one of five screen
 * phases, and hands the window back once the engine runs. The wait begun by appear(), the reply to
 * a grant request and the restored notification all meet in handlePermissionGranted(), which acts
 * on the first and ignores the rest. Four flags decide phase(); each change to the phase is
 * announced through changed(), after which a view reads the state again. If the engine does not
 * start after the grant, the watcher set up in the constructor completes the hand-back later.
 */
#include "ui/onboarding/OnboardingController.h"

#include "engine/EngineStatus.h"
#include "model/AppNotifications.h"
#include "platform/MainScheduler.h"
#include "ui/SmoothTheme.h"

#include <QGuiApplication>

namespace corvane {

// The services are held by reference, so the engine, scheduler and notifications must outlive this
// object. Both connections name this as their context, so Qt drops them when the controller is
// destroyed.
OnboardingController::OnboardingController(Services services, std::function<void()> onDismiss,
                                           QObject* parent)
    : QObject(parent), services_(services), onDismiss_(std::move(onDismiss)) {
  connect(&services_.notifications, &AppNotifications::accessibilityPermissionRestored, this,
          [this] { handlePermissionGranted(); });
  // An engine that could not start after the grant may start later (the repair sheet, the
  // engine's own watch): then the screen hands back as it would have.
  connect(&services_.engine, &EngineStatus::changed, this, [this] {
    // Engine changes before the grant, and those emitted while handlePermissionGranted() is still
    // inside start(), find the flag false and end here.
    if (!engineNotStarted_ || !services_.engine.isRunning()) return;
    // Cleared before the dismissal is posted, so further engine changes during the 1.2 s delay do
    // not post another one.
    engineNotStarted_ = false;
    emit changed();
    services_.scheduler.postAfter(
        kDismissDelay, [this] { dismiss(); }, this);
  });
}

// The search covers direct children of the host and, with an empty name, matches on type alone.
// When one is found, the new onDismiss replaces the old callback, which may belong to a screen
// that is gone, while the services passed in are ignored.
OnboardingController& OnboardingController::of(QObject* host, Services services,
                                               std::function<void()> onDismiss) {
  if (auto* existing = host->findChild<OnboardingController*>(QString(), Qt::FindDirectChildrenOnly)) {
    existing->onDismiss_ = std::move(onDismiss);
    return *existing;
  }
  return *new OnboardingController(services, std::move(onDismiss), host);
}

// The order of the tests matters because flags are not cleared by later events. A user whose setup
// failed and who then grants access by hand has both grantUnavailable_ and justGranted_ set, and
// must see the granted phase.
OnboardingController::Phase OnboardingController::phase() const {
  if (justGranted_) return engineNotStarted_ ? Phase::notStarted : Phase::granted;
  if (grantUnavailable_) return Phase::setupUnavailable;
  return hasRequested_ ? Phase::requested : Phase::notRequested;
}

QString OnboardingController::grantDescription() const {
  const QString described = services_.engine.accessGrantDescription();
  return described.isEmpty() ? tr("Sets up access for your login session; you confirm it with your password.")
                             : described;
}

void OnboardingController::appear() {
  startPolling();
}

// isChecking_ is not reset once set, so repeated show events and grant requests share a single
// wait.
void OnboardingController::startPolling() {
  if (isChecking_) return;
  isChecking_ = true;
  services_.engine.waitForAccessibilityPermission(this, kPollInterval, [this] { handlePermissionGranted(); });
}

// A retry overwrites grantUnavailable_, so a second click whose setup does start moves the phase
// from setupUnavailable back to requested. Waiting goes on even after a failure, since the user
// may still grant access by hand.
void OnboardingController::requestAccess() {
  hasRequested_ = true;
  grantUnavailable_ =
      !services_.engine.requestAccessibilityPermission(this, [this] { handlePermissionGranted(); });
  startPolling();
  emit changed();
}

void OnboardingController::repair() {
  // A repair that could not start anything says so here at once; one that runs ends through the
  // wait or the restored notification.
  if (!services_.engine.performOneClickFix({})) {
    grantUnavailable_ = true;
    emit changed();
  }
}

void OnboardingController::openRepairSheet() {
  emit services_.notifications.showAccessibilityRepairSheet();
}

// Reached from buttons and from the delayed post, which a click does not cancel, so the host's
// callback must tolerate a second call.
void OnboardingController::dismiss() {
  if (onDismiss_) onDismiss_();
}

// justGranted_ is set before the engine is touched, so a callback that arrives while the engine
// starts returns at the first line. It stays set, which limits the start attempt made here to one
// per controller.
void OnboardingController::handlePermissionGranted() {
  if (justGranted_) return;
  justGranted_ = true;
  EngineStatus& engine = services_.engine;
  engine.refreshAccessibilityPermission();
  if (!engine.isRunning()) engine.start();
  // A tap the system refuses leaves the engine stopped: say so rather than "connected".
  engineNotStarted_ = !engine.isRunning();
  emit changed();
  if (engineNotStarted_) return;
  services_.scheduler.postAfter(
      kDismissDelay, [this] { dismiss(); }, this);
}

// The double asterisks are bold markers for emphasisToHtml(); a caller that wants plain text has
// to strip them.
QString OnboardingController::stepOneLine(Phase phase) {
  if (phase == Phase::setupUnavailable) return tr("The access setup could not be started here.");
  return tr("Click the **Grant Input Access** button below.");
}

QString OnboardingController::stepOneDetail(Phase phase, const QString& grantDescription) {
  if (phase == Phase::setupUnavailable)
    return tr("It needs pkexec and the corvane-input-setup program beside Corvane. Step 2 works without them.");
  return grantDescription;
}

QString OnboardingController::statusTitle(Phase phase) {
  switch (phase) {
    case Phase::granted:
      return QStringLiteral("Permission Granted");
    case Phase::requested:
      return QStringLiteral("Waiting for Input Access...");
    case Phase::setupUnavailable:
      return QStringLiteral("Access Setup Could Not Start");
    case Phase::notRequested:
      return QStringLiteral("Permission Not Granted");
    case Phase::notStarted:
      return QStringLiteral("Engine Could Not Start");
  }
  return {};
}

// The application name is spliced into the requested and setupUnavailable texts, the two phases in
// which the user still has to act outside this window.
QString OnboardingController::statusSubtitle(Phase phase, const QString& appName, bool) {
  switch (phase) {
    case Phase::granted:
      return QStringLiteral("Corvane is actively streaming 120Hz smooth scrolling physics.");
    case Phase::requested:
      return QStringLiteral("Access setup started. Confirm it with your password; ") + appName +
             QStringLiteral(" notices the new access by itself.");
    case Phase::setupUnavailable:
      return QStringLiteral("No access setup could be started here. Follow step 2 by hand; ") + appName +
             QStringLiteral(" notices the new access by itself.");
    case Phase::notRequested:
      return QStringLiteral("Click 'Grant Input Access' to authorize Corvane.");
    case Phase::notStarted:
      return QStringLiteral(
          "Input access is granted, but Corvane could not start reading the input devices. Open the repair "
          "sheet to fix it.");
  }
  return {};
}

QColor OnboardingController::statusColor(Phase phase) {
  switch (phase) {
    case Phase::granted:
      return SmoothTheme::green();
    case Phase::requested:
      return SmoothTheme::cyan();
    case Phase::setupUnavailable:
    case Phase::notRequested:
    case Phase::notStarted:
      return SmoothTheme::orange();
  }
  return SmoothTheme::orange();
}

QString OnboardingController::appName() {
  const QString name = QGuiApplication::applicationDisplayName();
  return name.isEmpty() ? QStringLiteral("Corvane") : name;
}

}  // namespace corvane
