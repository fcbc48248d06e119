#pragma once

namespace corvane {

class SettingsRoutes;
struct SettingsPaneServices;

// Registers the first-run permission screen, the quick tutorial and the accessibility repair
// sheet with the settings window's routes.
void registerOnboardingRoutes(SettingsRoutes& routes, const SettingsPaneServices& services);

}  // namespace corvane
