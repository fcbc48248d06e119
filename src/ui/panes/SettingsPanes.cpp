#include "ui/panes/SettingsPanes.h"

#include "diagnostics/DiagnosticReportService.h"
#include "engine/RunningAppsMonitor.h"
#include "model/AppNotifications.h"
#include "model/SettingsStore.h"
#include "platform/Platform.h"
#include "ui/SettingsRoutes.h"
#include "ui/SettingsWindowController.h"
#include "ui/onboarding/OnboardingRoutes.h"
#include "ui/panes/buttons/ButtonsSettingsView.h"
#include "ui/panes/keyboard/KeyboardSettingsView.h"
#include "ui/panes/scroll/ScrollSettingsView.h"

namespace corvane {

void registerSettingsPanes(SettingsRoutes& routes, const SettingsPaneServices& services) {
  routes.setPane(SettingsTab::scroll, [services](QWidget* parent) -> QWidget* {
    return new ScrollSettingsView(services.settings, services.scheduler, services.clock, parent);
  });
  routes.setPane(SettingsTab::buttons, [services](QWidget* parent) -> QWidget* {
    return new ButtonsSettingsView(services.settings, services.scheduler, services.runningApps, parent);
  });
  routes.setPane(SettingsTab::keyboard, [services](QWidget* parent) -> QWidget* {
    return new KeyboardSettingsView(services.settings, services.scheduler, services.runningApps, parent);
  });
  registerOnboardingRoutes(routes, services);
}

void registerSettingsPanes(SettingsRoutes& routes) {
  Platform& platform = Platform::current();
  registerSettingsPanes(
      routes,
      SettingsPaneServices{SettingsStore::shared(), platform.mainScheduler(), AppNotifications::shared(),
                           platform.clock(),
                           []() -> EngineStatus& { return SettingsWindowController::sharedEngine(); },
                           platform.permissionNotifications(),
                           [](QWidget* window) { DiagnosticReportService().exportReportToFile(window); },
                           &RunningAppsMonitor::shared()});
}

}  // namespace corvane
