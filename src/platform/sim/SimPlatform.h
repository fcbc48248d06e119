/*
 * Gathers the simulated services into one platform. Code under test reaches them through the
 * abstract interfaces, while tests use the sim accessors to reach the same objects, so what a test
 * scripts is what the program sees. Services that record times share clock_, and several share
 * desktop_. Work posted to the main scheduler, queues or timers waits in timeline_ until a thread
 * calls advance() or runDue(), which runs it on that thread.
 */
#pragma once

#include "platform/Platform.h"
#include "platform/sim/SimAccessibilityService.h"
#include "platform/sim/SimAccessibilityTrust.h"
#include "platform/sim/SimClock.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimDisplayLinkFactory.h"
#include "platform/sim/SimDisplays.h"
#include "platform/sim/SimDockNotifier.h"
#include "platform/sim/SimEventPoster.h"
#include "platform/sim/SimEventTapService.h"
#include "platform/sim/SimHapticFeedback.h"
#include "platform/sim/SimHidDevices.h"
#include "platform/sim/SimHidSystem.h"
#include "platform/sim/SimInputIdle.h"
#include "platform/sim/SimLoginItems.h"
#include "platform/sim/SimMainScheduler.h"
#include "platform/sim/SimPermissionNotifications.h"
#include "platform/sim/SimPowerEvents.h"
#include "platform/sim/SimScriptRunner.h"
#include "platform/sim/SimSessionInfo.h"
#include "platform/sim/SimSystemInfo.h"
#include "platform/sim/SimSystemTools.h"
#include "platform/sim/SimTimeline.h"
#include "platform/sim/SimTimerSource.h"
#include "platform/sim/SimWindowAccessSetup.h"
#include "platform/sim/SimWindowList.h"
#include "platform/sim/SimWorkQueue.h"
#include "platform/sim/SimWorkspace.h"

namespace corvane {

// The simulated desktop: deterministic services that tests script and inspect.
// Time moves only through advance().
class SimPlatform : public Platform {
 public:
  SimPlatform();
  ~SimPlatform() override;

  bool isSimulated() const override { return true; }
  Clock& clock() override { return clock_; }
  MainScheduler& mainScheduler() override { return main_; }
  std::unique_ptr<WorkQueue> makeWorkQueue(const QString& label) override;
  // The returned source keeps a reference to timeline_ and cancels its timers there on
  // destruction, so it must be destroyed before the platform.
  std::unique_ptr<TimerSource> makeTimerSource(const QString& label) override;
  SystemInfo& systemInfo() override { return systemInfo_; }
  SimSystemInfo& simSystemInfo() { return systemInfo_; }

  Displays& displays() override { return displays_; }
  Workspace& workspace() override { return workspace_; }
  AccessibilityService& accessibility() override { return accessibility_; }
  AccessibilityTrust& accessibilityTrust() override { return trust_; }
  WindowList& windowList() override { return windowList_; }
  WindowAccessSetup& windowAccessSetup() override { return windowAccess_; }
  EventPoster& eventPoster() override { return poster_; }
  DisplayLinkFactory& displayLinkFactory() override { return displayLinks_; }
  HidSystem& hidSystem() override { return hid_; }
  DockNotifier& dockNotifier() override { return dock_; }
  ScriptRunner& scriptRunner() override { return scripts_; }
  SystemTools& systemTools() override { return tools_; }
  EventTapService& eventTaps() override { return taps_; }
  PermissionNotifications& permissionNotifications() override { return permissions_; }
  PowerEvents& powerEvents() override { return power_; }
  SessionInfo& sessionInfo() override { return session_; }
  InputIdle& inputIdle() override { return idle_; }
  HidDevices& hidDevices() override { return devices_; }
  LoginItems& loginItems() override { return login_; }
  HapticFeedback& hapticFeedback() override { return haptics_; }

  SimClock& simClock() { return clock_; }
  SimMainScheduler& simMainScheduler() { return main_; }
  SimTimeline& timeline() { return timeline_; }
  // Moves virtual time forward, running every main and queue task that falls due.
  void advance(double seconds) { timeline_.advance(seconds); }
  // Does not itself move the clock: a task posted with a 0.1 s delay still waits afterwards.
  void runDue() { timeline_.runDue(); }

  // The concrete simulated services, for scripting and inspection.
  SimDesktop& desktop() { return desktop_; }
  SimDisplays& simDisplays() { return displays_; }
  SimWorkspace& simWorkspace() { return workspace_; }
  SimAccessibilityService& simAccessibility() { return accessibility_; }
  SimAccessibilityTrust& simAccessibilityTrust() { return trust_; }
  // After setAvailable(false) here, copies through windowList() return false but still raise
  // copyCount().
  SimWindowList& simWindowList() { return windowList_; }
  SimWindowAccessSetup& simWindowAccessSetup() { return windowAccess_; }
  SimEventPoster& simEventPoster() { return poster_; }
  SimDisplayLinkFactory& simDisplayLinkFactory() { return displayLinks_; }
  // After setSettable(false) here, attempts through hidSystem() return false and leave no entry in
  // values().
  SimHidSystem& simHidSystem() { return hid_; }
  SimDockNotifier& simDockNotifier() { return dock_; }
  // run() records the script but returns false until setAvailable(true); launchInterpreter() does
  // not depend on availability.
  SimScriptRunner& simScriptRunner() { return scripts_; }
  SimSystemTools& simSystemTools() { return tools_; }
  SimEventTapService& simEventTaps() { return taps_; }
  SimPermissionNotifications& simPermissionNotifications() { return permissions_; }
  SimPowerEvents& simPowerEvents() { return power_; }
  SimSessionInfo& simSessionInfo() { return session_; }
  // noteEvent() at time 10 followed by advance(5) makes secondsSinceLastEvent() read 5 for that
  // type; a type never noted reads infinity.
  SimInputIdle& simInputIdle() { return idle_; }
  SimHidDevices& simHidDevices() { return devices_; }
  // setFailure() makes later setEnabled() calls return that failure and keep the old state, though
  // the requests are still recorded.
  SimLoginItems& simLoginItems() { return login_; }
  SimHapticFeedback& simHapticFeedback() { return haptics_; }

 private:
  // Declaration order is construction order, so an object must stand above those whose
  // constructors take it: clock_ first, then timeline_, then the services built on them.
  SimClock clock_;
  // Tasks still waiting are released with timeline_, after the members below it are gone, so their
  // captures' destructors must not use those services.
  SimTimeline timeline_{clock_};
  SimMainScheduler main_{timeline_};
  SimSystemInfo systemInfo_;
  SimDesktop desktop_;
  SimDisplays displays_;
  SimWorkspace workspace_{desktop_, clock_};
  SimAccessibilityService accessibility_{desktop_, clock_};
  SimAccessibilityTrust trust_;
  SimWindowList windowList_{desktop_};
  SimWindowAccessSetup windowAccess_;
  SimEventPoster poster_{clock_, desktop_};
  SimDisplayLinkFactory displayLinks_{timeline_};
  SimHidSystem hid_{clock_};
  SimDockNotifier dock_{clock_};
  SimScriptRunner scripts_{clock_};
  SimSystemTools tools_{clock_};
  SimInputIdle idle_{clock_};
  // Takes trust_ and idle_, so both must stay above it; idle_ is the same object that inputIdle()
  // returns.
  SimEventTapService taps_{desktop_, trust_, idle_};
  SimPermissionNotifications permissions_;
  SimPowerEvents power_;
  SimSessionInfo session_;
  SimHidDevices devices_;
  SimLoginItems login_;
  SimHapticFeedback haptics_;
};

}  // namespace corvane
