#pragma once

#include "platform/Platform.h"
#include "platform/linux/LinuxInputIdle.h"
#include "platform/linux/LinuxSystemInfo.h"
#include "platform/linux/QtMainScheduler.h"
#include "platform/linux/SystemClock.h"

#include <memory>
#include <mutex>

namespace corvane {

class CompositorSession;
class PointerPositionSource;
class VirtualInputDevices;
class X11Session;

// The production services on Linux.
class LinuxPlatform : public Platform {
 public:
  // On the system clock and the Qt main loop.
  LinuxPlatform();
  // On another clock and main scheduler (a test's simulated time); both outlive the platform.
  LinuxPlatform(Clock& clock, MainScheduler& main);
  ~LinuxPlatform() override;

  bool isSimulated() const override { return false; }
  Clock& clock() override { return clock_; }
  MainScheduler& mainScheduler() override { return main_; }
  std::unique_ptr<WorkQueue> makeWorkQueue(const QString& label) override;
  std::unique_ptr<TimerSource> makeTimerSource(const QString& label) override;
  SystemInfo& systemInfo() override { return systemInfo_; }

  Displays& displays() override;
  Workspace& workspace() override;
  AccessibilityService& accessibility() override;
  AccessibilityTrust& accessibilityTrust() override;
  WindowList& windowList() override;
  WindowAccessSetup& windowAccessSetup() override;
  EventPoster& eventPoster() override;
  DisplayLinkFactory& displayLinkFactory() override;
  HidSystem& hidSystem() override;
  DockNotifier& dockNotifier() override;
  ScriptRunner& scriptRunner() override;
  SystemTools& systemTools() override;
  EventTapService& eventTaps() override;
  PermissionNotifications& permissionNotifications() override;
  PowerEvents& powerEvents() override;
  SessionInfo& sessionInfo() override;
  InputIdle& inputIdle() override;
  HidDevices& hidDevices() override;
  LoginItems& loginItems() override;
  HapticFeedback& hapticFeedback() override;

  // The pointer position the poster and the taps read: the X server's, through x11(),
  // unless replaced. Replacing it is for start-up only, before the poster or taps are made.
  void setPointerPositionSource(std::unique_ptr<PointerPositionSource> source);

  // The connection to the X server that the window services share; not started when
  // the session has no X display.
  X11Session& x11();
  // The Wayland compositor's adapter that reaches other applications' windows, chosen once
  // for the running session; null where the X server does (X11, or no adapter for the desktop).
  CompositorSession* compositor();

 private:
  template <class T, class Make>
  T& lazy(std::unique_ptr<T>& slot, Make make) {
    std::lock_guard lock(mutex_);
    if (!slot) slot = make();
    return *slot;
  }

  VirtualInputDevices& virtualInput();
  const PointerPositionSource* pointerPosition();

  SystemClock systemClock_;
  QtMainScheduler qtMain_;
  Clock& clock_;
  MainScheduler& main_;
  LinuxSystemInfo systemInfo_;
  std::mutex mutex_;
  // Before the services that use it, so that it is destroyed after them.
  std::unique_ptr<X11Session> x11_;
  bool compositorChosen_ = false;
  std::unique_ptr<CompositorSession> compositor_;
  std::unique_ptr<Displays> displays_;
  std::unique_ptr<Workspace> workspace_;
  std::unique_ptr<AccessibilityService> accessibility_;
  std::unique_ptr<AccessibilityTrust> trust_;
  std::unique_ptr<WindowList> windowList_;
  std::unique_ptr<WindowAccessSetup> windowAccess_;
  std::unique_ptr<EventPoster> poster_;
  std::unique_ptr<DisplayLinkFactory> displayLinks_;
  std::unique_ptr<HidSystem> hid_;
  std::unique_ptr<DockNotifier> dock_;
  std::unique_ptr<ScriptRunner> scripts_;
  std::unique_ptr<SystemTools> tools_;
  std::unique_ptr<EventTapService> taps_;
  std::unique_ptr<QObject> tapsScreens_;  // tells the taps the screens' frames
  std::unique_ptr<PermissionNotifications> permissions_;
  std::unique_ptr<PowerEvents> power_;
  std::unique_ptr<SessionInfo> session_;
  LinuxInputIdle idle_;
  std::unique_ptr<PointerPositionSource> position_;  // a replacement for the X server's
  std::unique_ptr<VirtualInputDevices> virtualInput_;
  std::unique_ptr<HidDevices> devices_;
  std::unique_ptr<LoginItems> login_;
  std::unique_ptr<HapticFeedback> haptics_;
};

}  // namespace corvane
