/*
 * Creates the services of a Linux session on first request and keeps them until the platform is
 * destroyed. A getter first fetches what its service depends on, then calls lazy(), which fills
 * the slot under mutex_. That mutex is not recursive, so a getter that locks it must not be called
 * from inside a lazy() factory. The compositor choice decides whether windows, accessibility and
 * the default pointer position come from a Wayland session or from the X server. Screen changes
 * flow from the displays to the window sessions and the event taps over Qt connections, delivered
 * on the receiver's thread.
 */
#include "platform/linux/LinuxPlatform.h"

#include "platform/linux/DeviceAccessTrust.h"
#include "platform/linux/DevicePermissionNotifications.h"
#include "platform/linux/GsettingsHidSystem.h"
#include "platform/linux/LinuxDockNotifier.h"
#include "platform/linux/LinuxEventPoster.h"
#include "platform/linux/LinuxEventTapService.h"
#include "platform/linux/LinuxHapticFeedback.h"
#include "platform/linux/LinuxScriptRunner.h"
#include "platform/linux/LinuxSystemTools.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/LogindPowerEvents.h"
#include "platform/linux/LogindSessionInfo.h"
#include "platform/linux/QtDisplays.h"
#include "platform/linux/SysfsHidDevices.h"
#include "platform/linux/ThreadDisplayLink.h"
#include "platform/linux/ThreadTimerSource.h"
#include "platform/linux/ThreadWorkQueue.h"
#include "platform/linux/XdgLoginItems.h"
#include "platform/linux/input/VirtualInputDevices.h"
#include "platform/linux/wayland/CompositorAccessibilityService.h"
#include "platform/linux/wayland/CompositorWindowList.h"
#include "platform/linux/wayland/GnomeExtensionInstaller.h"
#include "platform/linux/wayland/GnomeSession.h"
#include "platform/linux/wayland/KWinSession.h"
#include "platform/linux/wayland/WindowBackendChoice.h"
#include "platform/linux/x11/X11AccessibilityService.h"
#include "platform/linux/x11/X11Session.h"
#include "platform/linux/x11/X11WindowList.h"

#include <QCoreApplication>
#include <QThread>

namespace corvane {

LinuxPlatform::LinuxPlatform() : clock_(systemClock_), main_(qtMain_) {}

LinuxPlatform::LinuxPlatform(Clock& clock, MainScheduler& main) : clock_(clock), main_(main) {}

LinuxPlatform::~LinuxPlatform() {
  // The taps first: their input thread writes to the virtual devices.
  tapsScreens_.reset();
  // virtualInput_, position_ and idle_ are declared after taps_ and poster_, so the implicit
  // member destruction would free them first, while the taps still refer to them.
  taps_.reset();
  poster_.reset();
}

// The former source is destroyed here, and a poster or taps already built may still hold its raw
// pointer, hence the start-up rule. Passing null brings back the session's own position.
void LinuxPlatform::setPointerPositionSource(std::unique_ptr<PointerPositionSource> source) {
  std::lock_guard lock(mutex_);
  position_ = std::move(source);
}

const PointerPositionSource* LinuxPlatform::pointerPosition() {
  {
    // Held for this check alone, because compositor() and x11() below lock the same mutex.
    std::lock_guard lock(mutex_);
    if (position_) return position_.get();
  }
  // Cached from the server's or the compositor's reports: reading it never waits.
  if (CompositorSession* session = compositor()) return session;
  return &x11();
}

CompositorSession* LinuxPlatform::compositor() {
  std::lock_guard lock(mutex_);
  // The choice has its own flag because null is a valid answer: on X11 the first call returns
  // null, and later calls return the empty compositor_ without choosing again.
  if (compositorChosen_) return compositor_.get();
  compositorChosen_ = true;
  switch (chooseWindowBackend()) {
    case WindowBackend::kwin: {
      auto session = std::make_unique<KWinSession>(KWinSession::Options{});
      session->start();
      compositor_ = std::move(session);
      break;
    }
    case WindowBackend::gnome: {
      auto session = std::make_unique<GnomeSession>(GnomeSession::Options{});
      session->start();
      compositor_ = std::move(session);
      break;
    }
    case WindowBackend::x11:
      return nullptr;
  }
  // Its activation signal is delivered on the main thread, wherever it was first asked for.
  if (QCoreApplication* app = QCoreApplication::instance(); app && QThread::currentThread() != app->thread())
    compositor_->moveToThread(app->thread());
  return compositor_.get();
}

// The poster and the taps both get this one instance, so posted events and passed-on events leave
// through the same virtual devices.
VirtualInputDevices& LinuxPlatform::virtualInput() {
  return lazy(virtualInput_, [] { return std::make_unique<VirtualInputDevices>(); });
}

// Each call makes a new queue that the caller owns; unlike the services below, it takes no slot
// here.
std::unique_ptr<WorkQueue> LinuxPlatform::makeWorkQueue(const QString& label) {
  return std::make_unique<ThreadWorkQueue>(label);
}

std::unique_ptr<TimerSource> LinuxPlatform::makeTimerSource(const QString& label) {
  return std::make_unique<ThreadTimerSource>(label);
}

Displays& LinuxPlatform::displays() {
  // Set only in the call that builds the displays, so the connections below are made once and
  // later calls just return the reference.
  QtDisplays* made = nullptr;
  Displays& screens = lazy(displays_, [&] {
    auto displays = std::make_unique<QtDisplays>();
    made = displays.get();
    return displays;
  });
  // Outside the lock, which choosing the compositor takes. On Wayland only the compositor
  // knows where its panels are.
  if (made)
    if (CompositorSession* session = compositor()) {
      // The compositor's pixels are Qt's points only at 100 %: Qt scales Xwayland's root by the
      // desktop's font DPI, and Xwayland may itself be scaled. Qt's screens are read on the main thread.
      auto follow = [session] {
        session->setScreenMapping(ScreenMapping::fromCompositorScreens(session->reportedScreens(),
                                                                         ScreenMapping::applicationScreens()));
      };
      // The mapping first, so that whoever reads the displays then has the work areas in points.
      QObject::connect(session, &CompositorSession::workAreasChanged, made, [made, follow] {
        follow();
        emit made->displaysChanged();
      });
      // The session is the context object, so follow runs on the session's thread and the
      // connection ends with the session.
      QObject::connect(made, &Displays::displaysChanged, session, follow);
      made->followWorkAreas([session] { return session->workAreas(); });
      // Gives the session its first mapping: at once when this is the session's thread, otherwise
      // queued to it. Without this call it would get none from here until a screen or work area
      // changed.
      QMetaObject::invokeMethod(session, follow, Qt::AutoConnection);
    }
  return screens;
}

X11Session& LinuxPlatform::x11() {
  // Fetched before lazy(), because displays() takes the mutex that lazy() holds while the factory
  // runs.
  Displays& screens = displays();
  return lazy(x11_, [&] {
    X11Session::Options options;
    options.display = qgetenv("DISPLAY");
    auto session = std::make_unique<X11Session>(options);
    // Its activation signal is delivered on the main thread, wherever it was first asked for.
    if (QCoreApplication* app = QCoreApplication::instance();
        app && QThread::currentThread() != app->thread())
      session->moveToThread(app->thread());
    X11Session* s = session.get();
    auto follow = [s] { s->setScreenMapping(ScreenMapping::fromApplicationScreens()); };
    QObject::connect(&screens, &Displays::displaysChanged, s, follow);
    // Qt's screens are read on the main thread.
    QMetaObject::invokeMethod(s, follow, Qt::AutoConnection);
    // Comes after the first mapping has been set or queued. With DISPLAY unset or empty the
    // session still exists, so callers get a valid reference to a session that was not started.
    if (!options.display.isEmpty()) s->start();
    return session;
  });
}

Workspace& LinuxPlatform::workspace() {
  // A null compositor converts to a null window source, and only then is x11() called. On a
  // desktop with an adapter this getter therefore creates no X session.
  ActiveWindowSource* windows = compositor();
  if (!windows) windows = &x11();
  return lazy(workspace_, [&] { return std::make_unique<LinuxWorkspace>(QStringLiteral("/proc"), windows); });
}

AccessibilityService& LinuxPlatform::accessibility() {
  // Both branches fill the same slot. That works because compositor() keeps its first answer, so
  // later calls take the same branch. windowList() relies on this too.
  if (CompositorSession* session = compositor())
    return lazy(accessibility_, [&] { return std::make_unique<CompositorAccessibilityService>(*session); });
  X11Session& windows = x11();
  return lazy(accessibility_, [&] { return std::make_unique<X11AccessibilityService>(windows); });
}

AccessibilityTrust& LinuxPlatform::accessibilityTrust() {
  return lazy(trust_, [] { return std::make_unique<DeviceAccessTrust>(); });
}

WindowList& LinuxPlatform::windowList() {
  if (CompositorSession* session = compositor())
    return lazy(windowList_, [&] { return std::make_unique<CompositorWindowList>(*session); });
  X11Session& windows = x11();
  return lazy(windowList_, [&] { return std::make_unique<X11WindowList>(windows); });
}

WindowAccessSetup& LinuxPlatform::windowAccessSetup() {
  // Only GNOME on Wayland needs anything: everywhere else the windows are reached directly.
  auto* gnome = qobject_cast<GnomeSession*>(compositor());
  // qobject_cast gives null for a null compositor as well as for KWin, so the installer is created
  // on those desktops too, with no GNOME session to work on.
  return lazy(windowAccess_,
              [&] { return std::make_unique<GnomeExtensionInstaller>(gnome, GnomeExtensionInstaller::Options{}); });
}

EventPoster& LinuxPlatform::eventPoster() {
  VirtualInputDevices& output = virtualInput();
  // Looked up on each call, but only the value from the call that builds the poster is used. The
  // same holds for the taps in eventTaps().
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
  Displays& screens = displays();
  return lazy(taps_, [&] {
    auto taps = std::make_unique<LinuxEventTapService>(output, idle_, position);
    LinuxEventTapService* t = taps.get();
    auto follow = [t, &screens] {
      std::vector<QRectF> frames;
      for (const DisplayInfo& display : screens.displays()) frames.push_back(display.frame);
      t->setScreens(std::move(frames));
    };
    // Goes before the taps do, and the connections with it.
    tapsScreens_ = std::make_unique<QObject>();
    // A QObject belongs to the thread that creates it. Without the move, a first call from another
    // thread would have follow delivered there.
    if (QCoreApplication* app = QCoreApplication::instance(); app && QThread::currentThread() != app->thread())
      tapsScreens_->moveToThread(app->thread());
    QObject::connect(&screens, &Displays::displaysChanged, tapsScreens_.get(), follow);
    // Qt's screens are read on the main thread.
    QMetaObject::invokeMethod(tapsScreens_.get(), follow, Qt::AutoConnection);
    return taps;
  });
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

// Needs no lock because idle_ is a plain member. It is the object eventTaps() passes to the taps,
// so it can be queried before they exist and answers infinity for a type until an event of it is
// noted.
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
