/*
 * Stands in for the system tools by appending a SystemToolCall per request and returning a
 * scripted answer instead of touching the machine. The permission reset answers with
 * resetOutcome_, while the other requests share succeeds_. One mutex guards the answers and the
 * list, so scripting and requests may come from different threads.
 */
#pragma once

#include "platform/SystemTools.h"
#include "platform/sim/SimClock.h"

#include <mutex>
#include <vector>

namespace corvane {

// A call made on the simulated system tools.
struct SystemToolCall {
  enum class Kind {
    resetAccessibilityPermission,
    openAccessibilitySettings,
    relaunch,
    revealApplication,
    startDetached,
    grantInputAccess,
  };
  double time = 0;
  Kind kind = Kind::resetAccessibilityPermission;
  QString bundleIdentifier;  // for resets
  QString program;           // for detached starts
  QStringList arguments;
  // Last and defaulted, so the shorter initialiser lists below can leave it out and record false.
  bool includeKeyboards = false;  // for grants
};

// Records every call with its virtual time; each answers as scripted
// (by default: the reset succeeds, the rest succeed).
class SimSystemTools : public SystemTools {
 public:
  explicit SimSystemTools(SimClock& clock) : clock_(clock) {}

  ToolOutcome resetAccessibilityPermission(const QString& bundleIdentifier) override {
    std::lock_guard lock(mutex_);
    calls_.push_back(
        {clock_.now(), SystemToolCall::Kind::resetAccessibilityPermission, bundleIdentifier, {}, {}});
    return resetOutcome_;
  }
  bool openAccessibilitySettings() override {
    return record(SystemToolCall::Kind::openAccessibilitySettings);
  }
  bool grantInputAccess(bool includeKeyboards) override {
    std::lock_guard lock(mutex_);
    // The three empty braces fill bundleIdentifier, program and arguments so that the flag lands
    // in includeKeyboards.
    calls_.push_back({clock_.now(), SystemToolCall::Kind::grantInputAccess, {}, {}, {}, includeKeyboards});
    return succeeds_;
  }
  QString inputAccessGrantDescription(bool) const override { return {}; }
  bool relaunch() override { return record(SystemToolCall::Kind::relaunch); }
  bool revealApplication() override { return record(SystemToolCall::Kind::revealApplication); }
  bool startDetached(const QString& program, const QStringList& arguments) override {
    std::lock_guard lock(mutex_);
    // A scripted failure is recorded too: after setSucceeds(false) this still adds an entry, then
    // returns false.
    calls_.push_back({clock_.now(), SystemToolCall::Kind::startDetached, {}, program, arguments});
    return succeeds_;
  }

  void setResetOutcome(ToolOutcome outcome) {
    std::lock_guard lock(mutex_);
    resetOutcome_ = std::move(outcome);
  }
  void setSucceeds(bool succeeds) {
    std::lock_guard lock(mutex_);
    succeeds_ = succeeds;
  }
  // Returns a copy made under the lock, so later requests don't change a list already taken.
  std::vector<SystemToolCall> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  // Takes the non-recursive mutex_ itself, so callers must not already hold it.
  bool record(SystemToolCall::Kind kind) {
    std::lock_guard lock(mutex_);
    calls_.push_back({clock_.now(), kind, {}, {}, {}});
    return succeeds_;
  }

  SimClock& clock_;
  mutable std::mutex mutex_;
  ToolOutcome resetOutcome_{true, 0, {}};
  bool succeeds_ = true;
  std::vector<SystemToolCall> calls_;
};

}  // namespace corvane
