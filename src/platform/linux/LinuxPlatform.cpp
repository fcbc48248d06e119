#include "platform/linux/LinuxPlatform.h"

#include "platform/linux/DeviceAccessTrust.h"
#include "platform/linux/LinuxAccessibilityService.h"
#include "platform/linux/LinuxWindowList.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/QtDisplays.h"
#include "platform/linux/ThreadWorkQueue.h"

namespace corvane {

LinuxPlatform::LinuxPlatform() = default;
LinuxPlatform::~LinuxPlatform() = default;

std::unique_ptr<WorkQueue> LinuxPlatform::makeWorkQueue(const QString& label) {
  return std::make_unique<ThreadWorkQueue>(label);
}

Displays& LinuxPlatform::displays() {
  return lazy(displays_, [] { return std::make_unique<QtDisplays>(); });
}

Workspace& LinuxPlatform::workspace() {
  return lazy(workspace_, [] { return std::make_unique<LinuxWorkspace>(); });
}

AccessibilityService& LinuxPlatform::accessibility() {
  return lazy(accessibility_, [] { return std::make_unique<LinuxAccessibilityService>(); });
}

AccessibilityTrust& LinuxPlatform::accessibilityTrust() {
  return lazy(trust_, [] { return std::make_unique<DeviceAccessTrust>(); });
}

WindowList& LinuxPlatform::windowList() {
  return lazy(windowList_, [] { return std::make_unique<LinuxWindowList>(); });
}

}  // namespace corvane
