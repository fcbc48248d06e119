/*
 * Holds the latest window snapshot behind one mutex and replaces it whole, so a reader that took
 * the shared pointer keeps an unchanging view. publish() and setScreenMapping() install new
 * snapshots, publishPointer() updates the pointer, and all three wake the waiters. Positions are
 * stored in the compositor's layout and mapped to global coordinates when asked for. Requests go
 * the other way, through send() to the adapter's deliver(), and their effect shows up in a later
 * snapshot.
 */
#include "platform/linux/wayland/CompositorSession.h"

#include "platform/linux/WindowSnapshotQueries.h"

#include <QMetaObject>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

std::optional<WindowOwner> activeOwnerOf(const WindowSnapshot& snapshot) {
  const ManagedWindow* active = snapshot.activeWindow();
  if (!active) return std::nullopt;
  return WindowOwner{active->pid, active->windowClass, active->instance};
}

}  // namespace

CompositorSession::Clock::time_point CompositorSession::deadlineAfter(double seconds) {
  // Non-numbers and negative times mean "now"; an hour is longer than any caller waits.
  const double clamped = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, 3600.0);
  // The upper bound also keeps the nanosecond count within int64_t; 0.25 seconds becomes
  // 250000000.
  return Clock::now() + std::chrono::nanoseconds(int64_t(clamped * 1e9));
}

std::shared_ptr<const WindowSnapshot> CompositorSession::snapshot() const {
  std::lock_guard lock(mutex_);
  return snapshot_;
}

bool CompositorSession::isConnected() const {
  std::lock_guard lock(mutex_);
  return snapshot_->connected;
}

void CompositorSession::publish(WindowSnapshot snapshot) {
  bool ownerChanged = false, pidsChanged = false, workAreasChanged = false;
  {
    std::lock_guard lock(mutex_);
    snapshot.generation = ++generation_;
    ++changes_;
    // Has to happen before the snapshot is shared, because it is const from then on.
    snapshotQueries::buildOnScreen(snapshot, mapping_);
    if (!snapshot.connected) pointer_.reset();
    const std::optional<WindowOwner> owner = activeOwnerOf(snapshot);
    const uint32_t active = snapshot.activeWindow() ? snapshot.active : 0;
    workAreasChanged = snapshot.workAreas != snapshot_->workAreas;
    // The number is compared as well as the owner: going from window 5 to window 6 of one process
    // leaves the owner equal but still counts as a change. The comparisons need the old snapshot_,
    // so it is replaced last.
    ownerChanged = owner != lastOwner_ || active != lastActive_ || snapshot.connected != snapshot_->connected;
    lastOwner_ = owner;
    lastActive_ = active;
    std::vector<int32_t> pids = snapshot.ownerPids();
    pidsChanged = pids != lastPids_ || snapshot.connected != snapshot_->connected;
    lastPids_ = std::move(pids);
    snapshot_ = std::make_shared<const WindowSnapshot>(std::move(snapshot));
  }
  changed_.notify_all();
  // Delivered on this object's thread (the main thread).
  if (ownerChanged) QMetaObject::invokeMethod(this, "activeWindowChanged", Qt::QueuedConnection);
  if (pidsChanged) QMetaObject::invokeMethod(this, "windowPidsChanged", Qt::QueuedConnection);
  if (workAreasChanged) QMetaObject::invokeMethod(this, "workAreasChanged", Qt::QueuedConnection);
}

void CompositorSession::setScreenMapping(const ScreenMapping& mapping) {
  bool areasMoved = false;
  {
    std::lock_guard lock(mutex_);
    if (mapping_ == mapping) return;
    mapping_ = mapping;
    // The published snapshot is const and may be in use elsewhere, so a copy is changed. The copy
    // keeps its generation: waitForChange() returns for a new mapping, while waitFor() does not
    // run its check again.
    auto remapped = std::make_shared<WindowSnapshot>(*snapshot_);
    snapshotQueries::buildOnScreen(*remapped, mapping_);
    snapshot_ = std::move(remapped);
    ++changes_;
    // The reported areas are the same, but workAreas() now maps them differently, so listeners
    // have to ask again.
    areasMoved = !snapshot_->workAreas.empty();
  }
  changed_.notify_all();
  if (areasMoved) QMetaObject::invokeMethod(this, "workAreasChanged", Qt::QueuedConnection);
}

ScreenMapping CompositorSession::screenMapping() const {
  std::lock_guard lock(mutex_);
  return mapping_;
}

std::vector<QRect> CompositorSession::reportedScreens() const {
  std::lock_guard lock(mutex_);
  std::vector<QRect> screens;
  for (const ScreenWorkArea& a : snapshot_->workAreas) screens.push_back(a.screen.toRect());
  return screens;
}

void CompositorSession::publishPointer(QPointF position) {
  {
    std::lock_guard lock(mutex_);
    if (!snapshot_->connected) return;
    // Kept unmapped, so that a mapping set later also applies to a position received earlier.
    pointer_ = position;
    ++changes_;
  }
  changed_.notify_all();
}

bool CompositorSession::send(const CompositorRequest& request) {
  if (!isConnected()) return false;
  {
    std::lock_guard lock(mutex_);
    ++requests_;
  }
  // Called with the mutex released, so an adapter may publish or query the session from within
  // deliver().
  deliver(request);
  return true;
}

std::vector<ScreenWorkArea> CompositorSession::workAreas() const {
  std::lock_guard lock(mutex_);
  std::vector<ScreenWorkArea> areas;
  for (const ScreenWorkArea& a : snapshot_->workAreas)
    areas.push_back({mapping_.toGlobal(a.screen), mapping_.toGlobal(a.workArea)});
  return areas;
}

uint64_t CompositorSession::requestsSent() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

// The check runs with the mutex held, so it must look at the snapshot it is given and not call the
// session's locking methods, which would deadlock. It runs at least once while connected, even
// when the deadline has already passed.
CompositorSession::Check CompositorSession::waitFor(const std::function<Check(const WindowSnapshot&)>& check,
                                                    Clock::time_point deadline) const {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!snapshot_->connected) return Check::failed;
    const Check result = check(*snapshot_);
    if (result != Check::pending) return result;
    const uint64_t seen = snapshot_->generation;
    // Waiting on the generation makes pointer movements, which notify the same condition, pass
    // without another check.
    if (!changed_.wait_until(lock, deadline, [&] { return snapshot_->generation != seen; }))
      return Check::pending;
  }
}

uint64_t CompositorSession::changeCount() const {
  std::lock_guard lock(mutex_);
  return changes_;
}

bool CompositorSession::waitForChange(uint64_t seen, Clock::time_point deadline) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_until(lock, deadline, [&] { return changes_ != seen; });
}

std::optional<QPointF> CompositorSession::pointerPosition() const {
  std::lock_guard lock(mutex_);
  if (!pointer_) return std::nullopt;
  return mapping_.toGlobal(*pointer_);
}

double CompositorSession::scaleAt(QPointF global) const {
  std::lock_guard lock(mutex_);
  return mapping_.scaleAt(global);
}

std::optional<WindowOwner> CompositorSession::activeWindowOwner() const {
  std::lock_guard lock(mutex_);
  return lastOwner_;
}

std::optional<std::vector<int32_t>> CompositorSession::windowPids() const {
  std::lock_guard lock(mutex_);
  // No value means the compositor cannot be asked; an empty list means it reports no windows.
  if (!snapshot_->connected) return std::nullopt;
  return lastPids_;
}

std::optional<WindowOwner> CompositorSession::windowOwner(int32_t pid) const {
  const std::shared_ptr<const WindowSnapshot> s = snapshot();
  if (const ManagedWindow* w = s->frontWindowOf(pid)) return WindowOwner{w->pid, w->windowClass, w->instance};
  return std::nullopt;
}

bool CompositorSession::activateApplication(int32_t pid, bool allWindows) {
  const std::shared_ptr<const WindowSnapshot> s = snapshot();
  const ManagedWindow* front = s->frontWindowOf(pid);
  if (!front || !s->connected) return false;
  if (allWindows) {
    // Back to front, so that they keep their order among themselves.
    for (auto it = s->windows.rbegin(); it != s->windows.rend(); ++it)
      if (it->pid == pid && it->onScreen && it->client != front->client)
        send({CompositorRequest::Kind::activate, it->client, {}});
  }
  // The front window goes last so that it ends on top: with windows 1, 2 and 3 from front to back,
  // the requests are 3, 2, 1. The result is that of this last request.
  return send({CompositorRequest::Kind::activate, front->client, {}});
}

}  // namespace corvane
