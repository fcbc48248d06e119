#pragma once

#include "platform/ScriptRunner.h"

namespace corvane {

// Linux has no desktop-wide automation scripting that presses keys in other
// applications, so callers skip the scripted part.
class LinuxScriptRunner : public ScriptRunner {
 public:
  bool isAvailable() const override { return false; }
  bool run(const QString&) override { return false; }
  bool launchInterpreter(const QString&) override { return false; }
};

}  // namespace corvane
