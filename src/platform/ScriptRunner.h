#pragma once

#include <QString>

namespace corvane {

// Runs automation scripts of the desktop (scripted keystrokes). Where none can
// be run, callers skip the scripted part. Callable from any thread.
class ScriptRunner {
 public:
  virtual ~ScriptRunner() = default;

  virtual bool isAvailable() const = 0;
  // Runs the script in this process; false when it reported an error.
  virtual bool run(const QString& source) = 0;
  // Hands the script to the command-line interpreter as a new process (a
  // fallback for scripts that failed in-process); false when it did not launch.
  virtual bool launchInterpreter(const QString& source) = 0;
};

}  // namespace corvane
