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
class WorkQueue;
class Platform;
struct EngineServices;

// Performs button actions: posts keystrokes, chords, media keys, clicks and
// scrolls into the input stream (untagged, so they pass our own tap like
// hardware input), asks the desktop shell for its overview, or calls the
// snapping, overlay and shelf services. Built-in actions do what the running
// desktop's table says; a recorded shortcut is posted exactly as recorded.
// Work runs on the main thread, but for the shortcuts executeAction() posts at once.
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
  // the executor's own while fewer than kPendingCapacity actions wait. A recorded
  // shortcut asked for off the main thread (the input thread deciding a mapped
  // button) while no other action waits is posted at once instead, its release
  // from a queue of its own: a busy main thread neither delays nor holds it down.
  void executeAction(const ButtonAction& action);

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
  // `now`: off the main thread, the release from keyQueue_.
  void postKeyboardShortcut(const KeyShortcut& shortcut, bool now = false);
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
  double lastSpaceSwitchTime_ = 0;  // main thread only

  // Actions waiting for their turn of the main loop, in order.
  std::mutex pendingMutex_;
  std::array<std::optional<ButtonAction>, kPendingCapacity> pending_;
  size_t pendingHead_ = 0;
  size_t pendingCount_ = 0;
  std::unique_ptr<WorkQueue> keyQueue_;  // releases of shortcuts posted off the main thread
};

}  // namespace corvane
