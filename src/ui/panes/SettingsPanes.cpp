#include "ui/panes/SettingsPanes.h"

#include "model/AppNotifications.h"
#include "model/SettingsStore.h"
#include "platform/Platform.h"
#include "ui/SettingsRoutes.h"

namespace corvane {

void registerSettingsPanes(SettingsRoutes& routes, const SettingsPaneServices& services) {
  (void)routes;
  (void)services;
}

void registerSettingsPanes(SettingsRoutes& routes) {
  registerSettingsPanes(routes, SettingsPaneServices{SettingsStore::shared(), Platform::current().mainScheduler(),
                                                     AppNotifications::shared()});
}

}  // namespace corvane
