#pragma once

#include <QStringList>

namespace corvane {

// Problems found in a plugin, in the order found. Errors forbid installing;
// warnings only advise.
struct PluginValidationResult {
  QStringList errors;
  QStringList warnings;

  bool isValid() const { return errors.isEmpty(); }
  friend bool operator==(const PluginValidationResult&, const PluginValidationResult&) = default;
};

}  // namespace corvane
