#include "platform/linux/LinuxPlatform.h"

#include "platform/linux/DeviceAccessTrust.h"
#include "platform/linux/DevicePermissionNotifications.h"
#include "platform/linux/GsettingsHidSystem.h"
#include "platform/linux/LinuxAccessibilityService.h"
#include "platform/linux/LinuxDockNotifier.h"
#include "platform/linux/LinuxEventPoster.h"
#include "platform/linux/LinuxEventTapService.h"
#include "platform/linux/LinuxHapticFeedback.h"
#include "platform/linux/LinuxScriptRunner.h"
#include "platform/linux/LinuxSystemTools.h"
#include "platform/linux/LinuxWindowList.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/LogindPowerEvents.h"
#include "platform/linux/LogindSessionInfo.h"
#include "platform/linux/QtCursorPosition.h"
#include "platform/linux/QtDisplays.h"
#include "platform/linux/SysfsHidDevices.h"
#include "platform/linux/ThreadDisplayLink.h"
#include "platform/linux/ThreadWorkQueue.h"
#include "platform/linux/XdgLoginItems.h"
#include "platform/linux/input/VirtualInputDevices.h"

#include <QCoreApplication>

namespace corvane {

LinuxPlatform::LinuxPlatform() : clock_(systemClock_), main_(qtMain_) {}

LinuxPlatform::LinuxPlatform(Clock& clock, MainScheduler& main) : clock_(clock), main_(main) {}

LinuxPlatform::~LinuxPlatform() {
  // The taps first: their input thread writes to the virtual devices.
  taps_.reset();
  poster_.reset();
}

void LinuxPlatform::setPointerPositionSource(std::unique_ptr<PointerPositionSource> source) {
  std::lock_guard lock(mutex_);
  position_ = std::move(source);
}

const PointerPositionSource* LinuxPlatform::pointerPosition() {
  std::lock_guard lock(mutex_);
  if (!position_) position_ = std::make_unique<QtCursorPosition>();
  return position_.get();
}

VirtualInputDevices& LinuxPlatform::virtualInput() {
  return lazy(virtualInput_, [] { return std::make_unique<VirtualInputDevices>(); });
}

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
  VirtualInputDevices& output = virtualInput();
  const PointerPositionSource* position = pointerPosition();
  return lazy(poster_, [&] { return std::make_unique<LinuxEventPoster>(output, position); });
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

EventTapService& LinuxPlatform::eventTaps() {
  VirtualInputDevices& output = virtualInput();
  const PointerPositionSource* position = pointerPosition();
  return lazy(taps_, [&] { return std::make_unique<LinuxEventTapService>(output, idle_, position); });
}

PermissionNotifications& LinuxPlatform::permissionNotifications() {
  return lazy(permissions_, [] { return std::make_unique<DevicePermissionNotifications>(); });
}

PowerEvents& LinuxPlatform::powerEvents() {
  return lazy(power_, [] { return std::make_unique<LogindPowerEvents>(); });
}

SessionInfo& LinuxPlatform::sessionInfo() {
  return lazy(session_, [] { return std::make_unique<LogindSessionInfo>(); });
}

InputIdle& LinuxPlatform::inputIdle() {
  return idle_;
}

HidDevices& LinuxPlatform::hidDevices() {
  return lazy(devices_, [] { return std::make_unique<SysfsHidDevices>(); });
}

LoginItems& LinuxPlatform::loginItems() {
  return lazy(login_,
              [] { return std::make_unique<XdgLoginItems>(QCoreApplication::applicationFilePath()); });
}

HapticFeedback& LinuxPlatform::hapticFeedback() {
  return lazy(haptics_, [] { return std::make_unique<LinuxHapticFeedback>(); });
}

}  // namespace corvane
