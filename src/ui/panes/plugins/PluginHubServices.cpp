/*
 * Fills the hub's services from the settings panes' own and the current build's addresses, with
 * the shared plugin manager as fallback.
 */
#include "ui/panes/plugins/PluginHubServices.h"

#include "platform/BuildSettings.h"
#include "plugins/PluginManager.h"
#include "ui/panes/SettingsPanes.h"

namespace corvane {

PluginHubServices PluginHubServices::from(const SettingsPaneServices& services) {
  const BuildSettings& build = BuildSettings::current();
  std::function<PluginManager&()> plugins = services.plugins;
  if (!plugins) plugins = []() -> PluginManager& { return PluginManager::shared(); };
  // Positional, so the values must follow the struct's field order; the three {} are the two
  // choosers and openUrl.
  return PluginHubServices{services.settings, std::move(plugins), services.notifications, {}, {}, {},
                           build.pluginRepositoryUrl, build.webSiteUrl, &services.scheduler};
}

}  // namespace corvane
