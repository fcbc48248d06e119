#pragma once

#include "engine/DesktopActionTable.h"
#include "model/ButtonAction.h"
#include "model/KeyShortcut.h"
#include "model/SystemAction.h"
#include "platform/EventTapLocation.h"
#include "platform/InputEvent.h"

#include <QObject>
#include <QPointF>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace corvane {

class Clock;
class Displays;
class DockNotifier;
class EventPoster;
class MainScheduler;
class Platform;
class TimerSource;
struct EngineServices;

// Performs button actions: posts keystrokes, chords, media keys, clicks and
// scrolls into the input stream (untagged, so they pass our own tap like
// hardware input), asks the desktop shell for its overview, or calls the
// snapping, overlay and shelf services. Built-in actions do what the running
// desktop's table says; a recorded shortcut is posted exactly as recorded.
// What needs the GUI or the window system runs on the main thread; what only posts
// input may run on the thread that asks for it (executeAction()), and the releases
// that follow a press come from a timer thread, so a busy main thread holds no key down.
class ActionExecutor : public QObject {
  Q_OBJECT
 public:
  // The desktop's column of the action table is chosen once here; whether its
  // shell takes requests is asked at each request, as its service may come and go.
  ActionExecutor(Platform& platform, EngineServices& services, LinuxDesktop desktop = currentLinuxDesktop(),
                 QObject* parent = nullptr);
  ~ActionExecutor() override;

  static ActionExecutor& shared();

  // Returns at once from any thread; the action runs on a later turn of the main
  // loop, and never after the executor is gone. Queuing it allocates nothing of
  // the executor's own while fewer than kPendingCapacity actions wait. An action
  // that only posts input (postsInputOnly) asked for off the main thread (the input
  // thread deciding a mapped button, a hold timer) while no other action waits or
  // runs is performed at once on that thread instead: a busy main thread neither
  // delays nor holds it down, and actions keep the order they were asked in.
  void executeAction(const ButtonAction& action);
  // Shortcuts, key chords, media keys, clicks and scrolls: nothing of the GUI, the
  // window system or the desktop shell, and no state of the main thread's.
  bool postsInputOnly(const ButtonAction& action) const;

  static constexpr double kSpaceSwitchGap = 0.12;
  static constexpr double kKeyUpDelay = 0.025;
  static constexpr double kClickUpDelay = 0.02;
  static constexpr size_t kPendingCapacity = 64;

 private:
  enum class SourceState : int64_t { combinedSession = 0, hidSystem = 1 };

  void runNextPendingAction();
  void run(const ButtonAction& action);
  void executeSystemAction(SystemAction action);
  void requestShell(const DesktopActionStep& step);
  void switchSpace(const DesktopActionStep& step);
  void postKeyboardShortcut(const KeyShortcut& shortcut);
  void postMediaKey(uint32_t keyType);
  void postDoubleClick();
  // Presses and releases the extra mouse button (2 middle, 3 back, 4 forward).
  void postOtherClick(int button);
  void postScrollAction(SystemAction action);
  void toggleDropShelf();
  QPointF overlayPoint() const;

  static InputEvent keyEvent(bool down, uint16_t keyCode, uint64_t flags, SourceState state);
  void post(const InputEvent& event, EventTapLocation location = EventTapLocation::hid);
  void later(double seconds, std::function<void()> fn);

  EventPoster& poster_;
  Displays& displays_;
  MainScheduler& main_;
  const Clock& clock_;
  DockNotifier& dock_;
  EngineServices& services_;
  const LinuxDesktop desktop_;
  std::mutex spaceSwitchMutex_;  // the main thread's switches and the input thread's
  double lastSpaceSwitchTime_ = 0;  // guarded by spaceSwitchMutex_

  // Actions waiting for their turn of the main loop, in order, and whether the main
  // thread is performing one.
  std::mutex pendingMutex_;
  std::array<std::optional<ButtonAction>, kPendingCapacity> pending_;
  size_t pendingHead_ = 0;
  size_t pendingCount_ = 0;
  bool mainRunning_ = false;
  std::unique_ptr<TimerSource> releases_;  // the delayed halves of clicks and keys
};

}  // namespace corvane
