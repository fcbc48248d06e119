#pragma once

#include "plugins/CorvPlugin.h"

namespace corvane {

// What enabling and disabling a plugin does to the settings. The manager only
// decides when; the settings side decides how.
class PluginApplier {
 public:
  virtual ~PluginApplier() = default;
  virtual void applyPluginToSettings(const CorvPlugin& plugin) = 0;
  virtual void revertPluginFromSettings(const CorvPlugin& plugin) = 0;
};

}  // namespace corvane
