#pragma once

#include "platform/ScriptRunner.h"
#include "platform/sim/SimClock.h"

#include <mutex>
#include <vector>

namespace corvane {

// A script run or interpreter launch on the simulated desktop.
struct ScriptCall {
  enum class Kind { run, launchInterpreter };
  double time = 0;
  Kind kind = Kind::run;
  QString source;
};

// Records scripts, with their virtual times. Unavailable until a test makes it
// available, as on Linux; runs and launches succeed unless told otherwise.
class SimScriptRunner : public ScriptRunner {
 public:
  explicit SimScriptRunner(SimClock& clock) : clock_(clock) {}

  bool isAvailable() const override {
    std::lock_guard lock(mutex_);
    return available_;
  }
  bool run(const QString& source) override {
    std::lock_guard lock(mutex_);
    calls_.push_back({clock_.now(), ScriptCall::Kind::run, source});
    return available_ && !runFails_;
  }
  bool launchInterpreter(const QString& source) override {
    std::lock_guard lock(mutex_);
    calls_.push_back({clock_.now(), ScriptCall::Kind::launchInterpreter, source});
    return !launchFails_;
  }

  void setAvailable(bool available) {
    std::lock_guard lock(mutex_);
    available_ = available;
  }
  void setRunFails(bool fails) {
    std::lock_guard lock(mutex_);
    runFails_ = fails;
  }
  void setLaunchFails(bool fails) {
    std::lock_guard lock(mutex_);
    launchFails_ = fails;
  }
  std::vector<ScriptCall> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  SimClock& clock_;
  mutable std::mutex mutex_;
  bool available_ = false;
  bool runFails_ = false;
  bool launchFails_ = false;
  std::vector<ScriptCall> calls_;
};

}  // namespace corvane
