#include "platform/linux/LinuxPlatform.h"

#include "platform/linux/DeviceAccessTrust.h"
#include "platform/linux/GsettingsHidSystem.h"
#include "platform/linux/LinuxAccessibilityService.h"
#include "platform/linux/LinuxDockNotifier.h"
#include "platform/linux/LinuxEventPoster.h"
#include "platform/linux/LinuxScriptRunner.h"
#include "platform/linux/LinuxSystemTools.h"
#include "platform/linux/LinuxWindowList.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/QtDisplays.h"
#include "platform/linux/ThreadDisplayLink.h"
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

EventPoster& LinuxPlatform::eventPoster() {
  return lazy(poster_, [] { return std::make_unique<LinuxEventPoster>(); });
}

DisplayLinkFactory& LinuxPlatform::displayLinkFactory() {
  Displays& screens = displays();
  return lazy(displayLinks_, [&] { return std::make_unique<ThreadDisplayLinkFactory>(screens); });
}

HidSystem& LinuxPlatform::hidSystem() {
  return lazy(hid_, [] { return std::make_unique<GsettingsHidSystem>(); });
}

DockNotifier& LinuxPlatform::dockNotifier() {
  return lazy(dock_, [] { return std::make_unique<LinuxDockNotifier>(); });
}

ScriptRunner& LinuxPlatform::scriptRunner() {
  return lazy(scripts_, [] { return std::make_unique<LinuxScriptRunner>(); });
}

SystemTools& LinuxPlatform::systemTools() {
  Workspace& apps = workspace();
  return lazy(tools_, [&] { return std::make_unique<LinuxSystemTools>(apps); });
}

}  // namespace corvane
