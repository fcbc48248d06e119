#pragma once

#include <QString>

#include <cstdint>

namespace corvane {

// Facts about the machine and the account that diagnostics and reports show.
// Cheap to call; main thread.
class SystemInfo {
 public:
  virtual ~SystemInfo() = default;

  // Human-readable system name and version, with the kernel release.
  virtual QString operatingSystemVersionString() const = 0;
  virtual uint64_t physicalMemoryBytes() const = 0;
  // The processor architecture this build is for, as a fixed text ("x86_64", "arm64").
  virtual QString architecture() const = 0;
  // True while the system runs a power-saving profile.
  virtual bool isLowPowerModeEnabled() const = 0;
  // The account's login name, its full (display) name, and its home folder.
  virtual QString userShortName() const = 0;
  virtual QString userFullName() const = 0;
  virtual QString homePath() const = 0;

  // The architecture text of this build.
  static QString buildArchitecture();
};

}  // namespace corvane
