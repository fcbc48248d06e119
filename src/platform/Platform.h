#pragma once

#include "platform/Clock.h"
#include "platform/MainScheduler.h"
#include "platform/SystemInfo.h"
#include "platform/TimerSource.h"
#include "platform/WorkQueue.h"

#include <QString>

#include <memory>

namespace corvane {

class AccessibilityService;
class AccessibilityTrust;
class DisplayLinkFactory;
class Displays;
class DockNotifier;
class EventPoster;
class EventTapService;
class HapticFeedback;
class HidDevices;
class HidSystem;
class InputIdle;
class LoginItems;
class PermissionNotifications;
class PowerEvents;
class ScriptRunner;
class SessionInfo;
class SystemTools;
class WindowAccessSetup;
class WindowList;
class Workspace;

// Hands out the current implementation of every operating-system service.
// Which implementation runs is chosen in one place (Platform::current()), and
// code above this layer never knows which.
class Platform {
 public:
  virtual ~Platform() = default;

  virtual bool isSimulated() const = 0;
  virtual Clock& clock() = 0;
  virtual MainScheduler& mainScheduler() = 0;
  virtual std::unique_ptr<WorkQueue> makeWorkQueue(const QString& label) = 0;
  virtual std::unique_ptr<TimerSource> makeTimerSource(const QString& label) = 0;
  // Machine and account facts (OS version, memory, user names).
  virtual SystemInfo& systemInfo() = 0;

  // Operating-system services. Each is made on first use (make that first use
  // on the main thread) and lives as long as the platform.
  virtual Displays& displays() = 0;
  virtual Workspace& workspace() = 0;
  virtual AccessibilityService& accessibility() = 0;
  virtual AccessibilityTrust& accessibilityTrust() = 0;
  virtual WindowList& windowList() = 0;
  // What the desktop needs before windows are in reach, and setting it up on request.
  virtual WindowAccessSetup& windowAccessSetup() = 0;
  virtual EventPoster& eventPoster() = 0;
  virtual DisplayLinkFactory& displayLinkFactory() = 0;
  virtual HidSystem& hidSystem() = 0;
  virtual DockNotifier& dockNotifier() = 0;
  virtual ScriptRunner& scriptRunner() = 0;
  virtual SystemTools& systemTools() = 0;
  virtual EventTapService& eventTaps() = 0;
  virtual PermissionNotifications& permissionNotifications() = 0;
  virtual PowerEvents& powerEvents() = 0;
  virtual SessionInfo& sessionInfo() = 0;
  virtual InputIdle& inputIdle() = 0;
  virtual HidDevices& hidDevices() = 0;
  virtual LoginItems& loginItems() = 0;
  virtual HapticFeedback& hapticFeedback() = 0;

  // The process-wide platform: the simulated desktop when CORVANE_SIMULATED=1 is
  // set in the environment, else the Linux implementation. Made on first use.
  static Platform& current();
  // Replaces the process-wide platform (tests and launch modes); the caller keeps
  // ownership and must outlive every use. nullptr restores the default choice.
  static void setCurrent(Platform* platform);
};

}  // namespace corvane
