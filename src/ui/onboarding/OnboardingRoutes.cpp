/*
 * Fills three slots of the settings window's routes with factories that build a screen on demand.
 * Each factory pairs a view with the callbacks or controller it needs, and the wiring differs
 * mainly in who owns the controller.
 */
#include "ui/onboarding/OnboardingRoutes.h"

#include "ui/SettingsRoutes.h"
#include "ui/onboarding/AccessibilityRepairSheet.h"
#include "ui/onboarding/OnboardingController.h"
#include "ui/onboarding/OnboardingPermissionView.h"
#include "ui/onboarding/QuickTutorialView.h"
#include "ui/onboarding/RepairSheetController.h"
#include "ui/panes/SettingsPanes.h"

#include <QPointer>

namespace corvane {

void registerOnboardingRoutes(SettingsRoutes& routes, const SettingsPaneServices& services) {
  routes.setOnboarding([services](std::function<void()> onDismiss, QWidget* parent) -> QWidget* {
    // The lambda holds its own copy of services, so it can run after registration has returned;
    // services.engine() is called anew for each screen.
    const OnboardingController::Services engine{services.engine(), services.scheduler,
                                                services.notifications, services.windowAccess};
    // The controller belongs to the host, which outlives every screen it builds.
    if (parent)
      return new OnboardingPermissionView(OnboardingController::of(parent, engine, std::move(onDismiss)),
                                          parent);
    // With no host to own it, the controller becomes a child of the view, so deleting the view
    // deletes both. It is created first because the view takes it by reference.
    auto* controller = new OnboardingController(engine, std::move(onDismiss));
    auto* view = new OnboardingPermissionView(*controller);
    controller->setParent(view);
    return view;
  });

  routes.setTutorial([](std::function<void()> onFinish, SettingsRoutes::Destination destination,
                        QWidget* parent) -> QWidget* {
    // The empty argument is the tab callback. The view tries the destination callback first, so
    // the tab one would matter just when destination is empty.
    return new QuickTutorialView(TutorialStep::welcome, std::move(onFinish), {}, std::move(destination),
                                 parent);
  });

  routes.setRepairSheet([services](QWidget* parent) -> QWidget* {
    auto* controller = new RepairSheetController(
        {services.engine(), services.settings, services.scheduler, services.notifications,
         services.permissionNotifications, services.exportDiagnosticReport},
        {});
    auto* sheet = new AccessibilityRepairSheet(controller, parent);
    QPointer<QWidget> content = sheet;
    // Set after the sheet exists, since the callback needs it. The QPointer turns null once the
    // sheet is destroyed, so a late dismissal does nothing; otherwise the whole top-level window
    // around the sheet closes.
    controller->setDismiss([content] {
      if (content) content->window()->close();
    });
    return sheet;
  });
}

}  // namespace corvane
