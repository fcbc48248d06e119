#pragma once

#include "platform/SessionInfo.h"

#include <mutex>

namespace corvane {

// A settable session: on the console and unlocked at start.
class SimSessionInfo : public SessionInfo {
 public:
  std::optional<SessionState> currentSession() const override {
    std::lock_guard lock(mutex_);
    return state_;
  }
  void setSession(std::optional<SessionState> state) {
    std::lock_guard lock(mutex_);
    state_ = state;
  }

 private:
  mutable std::mutex mutex_;
  std::optional<SessionState> state_{SessionState{true, false}};
};

}  // namespace corvane
