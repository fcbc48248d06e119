#pragma once

#include "platform/SessionInfo.h"

namespace corvane {

// The logind session of this process: Active (the session on the local seat's
// screen) and LockedHint (the screen is locked), read over the system bus with
// a short time-out.
class LogindSessionInfo : public SessionInfo {
 public:
  std::optional<SessionState> currentSession() const override;
};

}  // namespace corvane
