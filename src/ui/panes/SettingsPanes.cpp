/*
 * Gives the settings window's routes one factory lambda per tab, each turning a parent widget into
 * a new view, and then registers the onboarding routes. The two-argument overload works from
 * whatever services it is handed; the one-argument overload gathers the process-wide instances
 * into the same struct and passes them on, so both share one list of panes. Each factory holds its
 * own copy of the struct, but the references and pointers in it still name shared objects, which
 * must outlive the factories. The engine, cursor controller and device manager come as functions,
 * so registering the panes does not look them up.
 */
#include "ui/panes/SettingsPanes.h"

#include "diagnostics/AnalyticsService.h"
#include "diagnostics/DiagnosticReportService.h"
#include "diagnostics/FeedbackTopic.h"
#include "engine/CursorController.h"
#include "engine/DeviceManager.h"
#include "engine/RunningAppsMonitor.h"
#include "model/AppNotifications.h"
#include "model/SettingsStore.h"
#include "platform/BuildSettings.h"
#include "platform/Platform.h"
#include "platform/Workspace.h"
#include "platform/linux/LinuxSystemTools.h"
#include "shelf/DropShelfStore.h"
#include "ui/SettingsRoutes.h"
#include "ui/SettingsWindowController.h"
#include "ui/onboarding/OnboardingRoutes.h"
#include "ui/panes/devices/DevicesSettingsView.h"
#include "ui/panes/exceptions/ExceptionsView.h"
#include "ui/panes/general/GeneralSettingsView.h"
#include "ui/panes/mouse/MouseSettingsView.h"
#include "ui/panes/plugins/CommunityHubView.h"
#include "ui/panes/buttons/ButtonsSettingsView.h"
#include "ui/panes/keyboard/KeyboardSettingsView.h"
#include "ui/panes/scroll/ScrollSettingsView.h"
#include "ui/panes/smart/SmartFeaturesSettingsView.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace corvane {

void registerSettingsPanes(SettingsRoutes& routes, const SettingsPaneServices& services) {
  // The capture has to be by value. The one-argument overload passes a local struct that is gone
  // once it returns, so a captured reference would dangle by the time a view is built.
  routes.setPane(SettingsTab::scroll, [services](QWidget* parent) -> QWidget* {
    return new ScrollSettingsView(services.settings, services.scheduler, services.clock, parent);
  });
  // The cursor controller is resolved inside the factory, when the view is built.
  routes.setPane(SettingsTab::mouse, [services](QWidget* parent) -> QWidget* {
    return new MouseSettingsView(services.settings, services.cursor(), services.eventTaps, services.scheduler,
                                 parent);
  });
  routes.setPane(SettingsTab::devices, [services](QWidget* parent) -> QWidget* {
    return new DevicesSettingsView(services.settings, services.devices(), services.reportDevice, parent);
  });
  routes.setPane(SettingsTab::smart, [services](QWidget* parent) -> QWidget* {
    // A null shelf falls back to the process-wide one, and shared() is called only in that case.
    DropShelfStore& shelf = services.dropShelf ? *services.dropShelf : DropShelfStore::shared();
    return new SmartFeaturesSettingsView(services.settings, shelf, services.clock, parent);
  });
  routes.setPane(SettingsTab::buttons, [services](QWidget* parent) -> QWidget* {
    return new ButtonsSettingsView(services.settings, services.scheduler, services.runningApps, parent);
  });
  routes.setPane(SettingsTab::keyboard, [services](QWidget* parent) -> QWidget* {
    return new KeyboardSettingsView(services.settings, services.scheduler, services.runningApps, parent);
  });
  routes.setPane(SettingsTab::exception,
                 [services](QWidget* parent) -> QWidget* { return new ExceptionsView(services, parent); });
  routes.setPane(SettingsTab::settings, [services](QWidget* parent) -> QWidget* {
    LoginItems& loginItems = services.loginItems ? *services.loginItems : Platform::current().loginItems();
    // The values are matched by position, so their order must follow the fields of
    // GeneralPaneServices; each {} leaves its place empty. The engine is resolved here, once for
    // each view built, while updates and windows are passed on even when null.
    GeneralPaneServices general{services.settings, loginItems,         BuildSettings::current().webSiteUrl,
                                {},                {},                 {},
                                services.updates,  &services.engine(), &services.scheduler,
                                &services.notifications,              services.windows,
                                services.support};
    // The hub factory carries its own copy of the services because it moves into the view with the
    // struct and must not depend on this lambda's locals.
    general.pluginHub = [services](QWidget* hubParent) -> QWidget* {
      return new CommunityHubView(PluginHubServices::from(services), hubParent);
    };
    return new GeneralSettingsView(std::move(general), parent);
  });
  registerOnboardingRoutes(routes, services);
}

namespace {

// Every tool is a lambda that finds its service when it is called, so filling in the struct starts
// nothing by itself.
SupportTools processSupportTools() {
  SupportTools tools;
  tools.supportIdentifier = [] { return AnalyticsService::shared().supportIdentifier(); };
  tools.reportText = [] { return DiagnosticReportService().generateReportText(); };
  tools.exportReport = [](QWidget* window, std::function<void(std::optional<QString>)> done) {
    DiagnosticReportService().exportReportToFile(window, std::move(done));
  };
  tools.postAnonymousLog = [] {
    AnalyticsService& analytics = AnalyticsService::shared();
    analytics.recordIssue(QStringLiteral("Manual Diagnostic Log"),
                          QStringLiteral("User initiated diagnostic issue log from Settings panel"),
                          analytics.systemDiagnostics());
  };
  // The command is made for the path of the executable that is running now.
  tools.accessSetupCommand = [] {
    return LinuxSystemTools::grantCommand(QCoreApplication::applicationFilePath(), false);
  };
  tools.osVersion = [] { return QSysInfo::prettyProductName(); };
  tools.openUrl = [](const QUrl& url) { return Platform::current().workspace().openUrl(url); };
  return tools;
}

}  // namespace

void registerSettingsPanes(SettingsRoutes& routes) {
  Platform& platform = Platform::current();
  // The values follow the field order of SettingsPaneServices. The three nullptr are loginItems,
  // updates and windows; a field inserted in the middle of the struct must be added here at the
  // same place.
  SettingsPaneServices services{SettingsStore::shared(), platform.mainScheduler(), AppNotifications::shared(),
                           platform.clock(),
                           []() -> EngineStatus& { return SettingsWindowController::sharedEngine(); },
                           platform.permissionNotifications(),
                           [](QWidget* window) { DiagnosticReportService().exportReportToFile(window); },
                           []() -> CursorController& { return CursorController::shared(); },
                           platform.eventTaps(),
                           []() -> DeviceManager& { return DeviceManager::shared(); },
                           [](const PointingDevice& device) {
                             // The QVariant holds its own copy of the device, so the reference
                             // need not outlive this call.
                             SettingsWindowController::shared().showFeedback(
                                 toString(FeedbackTopic::mouseHardwareSupport), QVariant::fromValue(device));
                           },
                           &DropShelfStore::shared(), &RunningAppsMonitor::shared(), nullptr, nullptr, nullptr,
                           processSupportTools()};
  // Set by name because plugins and workspace, which stand before it in the struct, keep their
  // defaults.
  services.windowAccess = &platform.windowAccessSetup();
  registerSettingsPanes(routes, services);
}

}  // namespace corvane
