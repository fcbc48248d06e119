#pragma once

#include "platform/AccessibilityTrust.h"

#include <QString>

namespace corvane {

// Trusted when this process may write the virtual input device and read at
// least one input event device, which is what watching and changing input
// takes on Linux (membership of the "input" group or a udev rule).
class DeviceAccessTrust : public AccessibilityTrust {
 public:
  explicit DeviceAccessTrust(QString inputDir = QStringLiteral("/dev/input"),
                             QString uinputPath = QStringLiteral("/dev/uinput"))
      : inputDir_(std::move(inputDir)), uinputPath_(std::move(uinputPath)) {}

  bool isProcessTrusted() const override;

 private:
  QString inputDir_;
  QString uinputPath_;
};

}  // namespace corvane
