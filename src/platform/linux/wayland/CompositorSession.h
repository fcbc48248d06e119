#pragma once

#include "platform/PointerPositionSource.h"
#include "platform/linux/ActiveWindowSource.h"
#include "platform/linux/ScreenMapping.h"
#include "platform/linux/WindowSnapshot.h"

#include <QPointF>
#include <QRect>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace corvane {

// What is asked of a Wayland compositor for another application's window.
struct CompositorRequest {
  enum class Kind { moveResize, activate };
  Kind kind = Kind::activate;
  uint32_t window = 0;  // the snapshot's client id
  QRect frame;          // moveResize: the new frame, decorations included
};

// A Wayland compositor's windows, as an adapter of ours inside the compositor reports
// them. The adapter publishes what it learns from the compositor's change signals as
// snapshots that any thread may take without waiting; requests go to the compositor
// without waiting for it, and callers learn their effect from later snapshots, no longer
// than their deadline. Snapshots keep the windows' frames and the work areas as the
// compositor lays them out; the on-screen view, the work areas asked for and the pointer are
// in the global coordinates of Displays, through the screen mapping (a font or display scale
// makes Qt's points differ from the compositor's pixels).
class CompositorSession : public ActiveWindowSource, public PointerPositionSource {
  Q_OBJECT
 public:
  using Clock = std::chrono::steady_clock;
  enum class Check { pending, satisfied, failed };

  using ActiveWindowSource::ActiveWindowSource;
  ~CompositorSession() override = default;

  std::shared_ptr<const WindowSnapshot> snapshot() const;
  bool isConnected() const;
  // The desktop's name for the user ("KDE Plasma").
  virtual QString desktopName() const = 0;
  // Why the windows are out of reach, in one line for the user; empty when they are not.
  virtual QString limitation() const = 0;
  // Hands the request to the compositor; false when it cannot be sent (not connected).
  bool send(const CompositorRequest& request);

  static Clock::time_point deadlineAfter(double seconds);
  // Waits until `check` is decided for a published snapshot: pending at the deadline,
  // failed when the compositor is lost.
  Check waitFor(const std::function<Check(const WindowSnapshot&)>& check, Clock::time_point deadline) const;
  // Counts what the session learns; waitForChange() returns once the count differs from
  // `seen`, false at the deadline.
  uint64_t changeCount() const;
  bool waitForChange(uint64_t seen, Clock::time_point deadline) const;
  // How many requests were ever sent (the event path must send none).
  uint64_t requestsSent() const;
  // Each screen's work area as the compositor last reported it, in global coordinates; empty
  // when it reports none.
  std::vector<ScreenWorkArea> workAreas() const;
  // The screens as the compositor last reported them, in its layout.
  std::vector<QRect> reportedScreens() const;
  // Between the compositor's layout and global coordinates; identity until set.
  void setScreenMapping(const ScreenMapping& mapping);
  ScreenMapping screenMapping() const;

  // ActiveWindowSource
  bool isAvailable() const override { return isConnected(); }
  std::optional<WindowOwner> activeWindowOwner() const override;
  std::optional<WindowOwner> windowOwner(int32_t pid) const override;
  std::optional<std::vector<int32_t>> windowPids() const override;
  bool activateApplication(int32_t pid, bool allWindows) override;

  // PointerPositionSource
  std::optional<QPointF> pointerPosition() const override;
  double scaleAt(QPointF global) const override;

 signals:
  // The work areas changed (a panel came, went or moved, a screen changed); on the main thread.
  void workAreasChanged();

 protected:
  // For the adapter, from any thread. `snapshot.connected` says whether the compositor
  // answers; an unconnected snapshot also forgets the pointer.
  void publish(WindowSnapshot snapshot);
  // In the compositor's layout.
  void publishPointer(QPointF position);
  // Passes a request on to the compositor without waiting; called while connected.
  virtual void deliver(const CompositorRequest& request) = 0;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::shared_ptr<const WindowSnapshot> snapshot_ = std::make_shared<WindowSnapshot>();
  std::optional<QPointF> pointer_;  // the compositor's
  ScreenMapping mapping_;
  uint64_t generation_ = 0;
  uint64_t changes_ = 0;
  uint64_t requests_ = 0;
  std::optional<WindowOwner> lastOwner_;
  uint32_t lastActive_ = 0;
  std::vector<int32_t> lastPids_;
};

}  // namespace corvane
