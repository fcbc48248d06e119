#pragma once

#include "model/CustomGesture.h"

#include <functional>
#include <vector>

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
  // Every `customGestures` assignment passes the assigned list; register it with
  // SettingsStore::registerCustomTemplates so the current list is passed at once.
  std::function<void(const std::vector<CustomGesture>&)> updateCustomTemplates;
};

}  // namespace corvane
