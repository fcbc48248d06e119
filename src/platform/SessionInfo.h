#pragma once

#include <optional>

namespace corvane {

// The login session this program runs in.
struct SessionState {
  std::optional<bool> onConsole;     // the session is the one on the local screen
  std::optional<bool> screenLocked;  // absent when unknown

  friend bool operator==(const SessionState&, const SessionState&) = default;
};

// Callable from any thread; may block for a fraction of a second.
class SessionInfo {
 public:
  virtual ~SessionInfo() = default;
  // Absent when the session cannot be described.
  virtual std::optional<SessionState> currentSession() const = 0;
};

}  // namespace corvane
