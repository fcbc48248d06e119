#pragma once

#include "platform/SystemInfo.h"

namespace corvane {

// Machine facts from Qt, sysconf, the password database and power-profiles-daemon.
class LinuxSystemInfo : public SystemInfo {
 public:
  QString operatingSystemVersionString() const override;
  uint64_t physicalMemoryBytes() const override;
  QString architecture() const override { return buildArchitecture(); }
  bool isLowPowerModeEnabled() const override;
  QString userShortName() const override;
  QString userFullName() const override;
  QString homePath() const override;
};

}  // namespace corvane
