/*
 * Answers each machine query straight from a public field, so a test changes a fact by assigning
 * to it and the next query returns the new value.
 */
#pragma once

#include "platform/SystemInfo.h"

namespace corvane {

// Scripted machine facts; every field is plain and public.
class SimSystemInfo : public SystemInfo {
 public:
  QString osVersion = QStringLiteral("Debian GNU/Linux 12 (bookworm), kernel 6.1.0-sim");
  // 16 shifted left by 30 is 17179869184 bytes; the cast comes first because the shift would
  // overflow a 32-bit int.
  uint64_t memoryBytes = uint64_t(16) << 30;
  QString architectureText = QStringLiteral("x86_64");
  bool lowPowerMode = false;
  QString shortName = QStringLiteral("simuser");
  QString fullName = QStringLiteral("Sim User");
  QString home = QStringLiteral("/home/simuser");

  QString operatingSystemVersionString() const override { return osVersion; }
  uint64_t physicalMemoryBytes() const override { return memoryBytes; }
  QString architecture() const override { return architectureText; }
  bool isLowPowerModeEnabled() const override { return lowPowerMode; }
  QString userShortName() const override { return shortName; }
  QString userFullName() const override { return fullName; }
  QString homePath() const override { return home; }
};

}  // namespace corvane
