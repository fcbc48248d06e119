#pragma once

#include "platform/AccessibilityTrust.h"

#include <QString>

#include <string>

namespace corvane {

// Trusted when this process may write the virtual input device, which the input-access setup
// grants together with the mice. Which mice can be read is the tap service's probe to tell: a
// mouse plugged in a moment ago, or none plugged in at all, never makes the process untrusted.
class DeviceAccessTrust : public AccessibilityTrust {
 public:
  explicit DeviceAccessTrust(QString uinputPath = QStringLiteral("/dev/uinput"))
      : uinput_(uinputPath.toStdString()) {}

  bool isProcessTrusted() const override;

 private:
  std::string uinput_;
};

}  // namespace corvane
