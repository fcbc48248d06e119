#include "ui/panes/SettingsPanes.h"

#include "model/AppNotifications.h"
#include "model/SettingsStore.h"
#include "platform/Platform.h"
#include "ui/SettingsRoutes.h"
#include "ui/panes/scroll/ScrollSettingsView.h"

namespace corvane {

void registerSettingsPanes(SettingsRoutes& routes, const SettingsPaneServices& services) {
  routes.setPane(SettingsTab::scroll, [services](QWidget* parent) -> QWidget* {
    return new ScrollSettingsView(services.settings, services.scheduler, services.clock, parent);
  });
}

void registerSettingsPanes(SettingsRoutes& routes) {
  Platform& platform = Platform::current();
  registerSettingsPanes(routes, SettingsPaneServices{SettingsStore::shared(), platform.mainScheduler(),
                                                     AppNotifications::shared(), platform.clock()});
}

}  // namespace corvane
