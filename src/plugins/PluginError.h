#pragma once

#include <QString>

namespace corvane {

// A failed plugin operation, with a description fit for the user.
struct PluginError {
  static constexpr const char* kPluginDomain = "Corvane.Plugin";
  static constexpr const char* kFileDomain = "Corvane.File";
  static constexpr int kValidationFailed = 400;

  QString domain;
  int code = 0;
  QString description;

  friend bool operator==(const PluginError&, const PluginError&) = default;
};

}  // namespace corvane
