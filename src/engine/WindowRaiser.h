#pragma once

#include "platform/WindowList.h"

#include <QPointF>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace corvane {

class AccessibilityService;
class Clock;
class MainScheduler;
class Platform;
class WorkQueue;
class Workspace;
struct EngineServices;

// Scroll-to-raise: a wheel turn over a background application's window brings
// that application forward and raises the window under the pointer. The
// request is decided quickly on the main thread; the window-list and
// accessibility work runs on a queue of its own, one job at a time and at most
// one accepted request per 0.25 s.
class WindowRaiser {
 public:
  // Whether one of this application's own visible windows covers a point
  // (global display coordinates, origin top left). Main thread only.
  using OwnWindowTest = std::function<bool(QPointF)>;

  static constexpr double kMinimumInterval = 0.25;
  static constexpr double kAccessibilityTimeout = 0.05;

  // `queue` defaults to a queue made by the platform; `ownWindowAt` to none.
  WindowRaiser(Platform& platform, EngineServices& services, OwnWindowTest ownWindowAt = {},
               std::unique_ptr<WorkQueue> queue = nullptr);
  ~WindowRaiser();
  WindowRaiser(const WindowRaiser&) = delete;
  WindowRaiser& operator=(const WindowRaiser&) = delete;

  // The process-wide raiser on the current platform, testing the application's
  // own top-level windows.
  static WindowRaiser& shared();

  // Main thread. Never touches the wheel event; the raise, if any, happens later.
  void raiseWindowUnderCursor(QPointF point);

  bool isRaising() const;
  double lastRaiseTime() const;

 private:
  struct Alive {};

  bool isPointInOwnWindow(QPointF point) const;
  void raiseJob(const std::weak_ptr<Alive>& alive, QPointF point, int32_t own, std::optional<int32_t> front);
  // Absent: no target, or the target is this process or the frontmost one.
  std::optional<int32_t> findTarget(QPointF point, int32_t own, std::optional<int32_t> front);
  void raise(const std::weak_ptr<Alive>& alive, int32_t target, QPointF point, int32_t own);
  void finish();

  Workspace& workspace_;
  AccessibilityService& accessibility_;
  WindowList& windowList_;
  MainScheduler& main_;
  const Clock& clock_;
  EngineServices& services_;
  OwnWindowTest ownWindowAt_;
  std::unique_ptr<WorkQueue> queue_;
  std::shared_ptr<Alive> alive_ = std::make_shared<Alive>();

  mutable std::mutex lock_;
  double lastRaiseTime_ = 0;  // guarded by lock_
  bool isRaising_ = false;    // guarded by lock_

  std::vector<WindowInfo> windows_;  // the job's reused window list (queue only)
};

}  // namespace corvane
