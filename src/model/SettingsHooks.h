#pragma once

#include <functional>

namespace corvane {

enum class ActivationPolicy { regular, accessory };

// What some settings' change handlers do to components above the model. Each
// component registers its hook at start-up; an unregistered hook is skipped
// (tests register recording ones).
struct SettingsHooks {
  // `dropShelfEnabled` turned off: hide the shelf's store and its panel.
  std::function<void()> hideDropShelf;
  // `enableAnalytics` assigned true / false.
  std::function<void()> startAnalytics;
  std::function<void()> stopAnalytics;
  // `showInDock` / `showInMenuBar`: run on the main queue after the assignment.
  std::function<void(ActivationPolicy)> setActivationPolicy;
};

}  // namespace corvane
