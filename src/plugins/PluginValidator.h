#pragma once

#include "plugins/CorvPlugin.h"
#include "plugins/PluginValidationResult.h"

namespace corvane {

// Safety and sanity rules a plugin must meet before it is installed. Pure:
// reads nothing but the document, safe from any thread.
class PluginValidator {
 public:
  PluginValidator() = delete;

  // Every problem at once, in rule order.
  static PluginValidationResult validate(const CorvPlugin& plugin);

  // Whether a button-mapping key names the left or right button, in any form a
  // mapping key can take.
  static bool isProtectedButtonKey(const QString& key);
};

}  // namespace corvane
