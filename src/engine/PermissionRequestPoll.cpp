/*
 * Keeps a list of waiters and at most one repeating timer, and turns the first positive trust
 * check into callbacks. wait() and the destruction of a requester change the list, after which
 * reschedule() fits the timer to it. tick(), run by the timer or by an announcement, makes the
 * check. On success it empties the list and stops the timer before calling out, so a wait added
 * from onTrusted_ starts a fresh poll.
 */
#include "engine/PermissionRequestPoll.h"

#include "platform/PermissionNotifications.h"

#include <algorithm>

namespace corvane {

PermissionRequestPoll::PermissionRequestPoll(MainScheduler& main, std::function<bool()> isTrusted,
                                             std::function<void()> onTrusted, QObject* parent)
    : QObject(parent), main_(main), isTrusted_(std::move(isTrusted)), onTrusted_(std::move(onTrusted)) {}

PermissionRequestPoll::~PermissionRequestPoll() {
  stop();
  for (const Waiter& w : waiters_) disconnect(w.destroyed);
}

void PermissionRequestPoll::follow(PermissionNotifications& notifications) {
  notifications_ = &notifications;
  connect(&notifications, &PermissionNotifications::accessMayHaveChanged, this, [this] {
    if (!waiters_.empty()) tick();
  });
  // Waiters may have joined already: if the notifications are watching, a timer running at 0.5 s
  // is replaced by one at 10 s.
  reschedule();
}

void PermissionRequestPoll::wait(QObject* requester, double interval, std::function<void()> granted) {
  // Zero and negative intervals become 10 ms, so the timer is never asked for a delay of nothing.
  interval = std::max(interval, 0.01);
  const auto it = std::find_if(waiters_.begin(), waiters_.end(),
                               [&](const Waiter& w) { return w.requester == requester; });
  if (it != waiters_.end()) {
    it->interval = std::min(it->interval, interval);
    if (granted) it->granted = std::move(granted);
  } else {
    // A destroyed requester is forgotten at once, so its address never matches a new one.
    Waiter waiter{requester, requester, interval, std::move(granted), {}};
    if (requester)
      waiter.destroyed = connect(requester, &QObject::destroyed, this, [this, requester] {
        forget(requester);
        reschedule();
      });
    waiters_.push_back(std::move(waiter));
  }
  reschedule();
}

void PermissionRequestPoll::forget(QObject* requester) {
  const auto it = std::find_if(waiters_.begin(), waiters_.end(),
                               [&](const Waiter& w) { return w.requester == requester; });
  if (it == waiters_.end()) return;
  disconnect(it->destroyed);
  waiters_.erase(it);
}

void PermissionRequestPoll::reschedule() {
  if (waiters_.empty()) {
    stop();
    return;
  }
  double wanted = waiters_.front().interval;
  for (const Waiter& w : waiters_) wanted = std::min(wanted, w.interval);
  // Waiters at 0.5 s and 2 s want 0.5 s, which becomes 10 s here; a lone waiter at 30 s keeps its
  // 30 s.
  if (notifications_ && notifications_->isWatching()) wanted = std::max(wanted, kAnnouncedFallbackInterval);
  // An unchanged pace keeps the running timer, since restarting it would put off the next check
  // whenever a waiter joins.
  if (timer_ && wanted == timerInterval_) return;
  stop();
  timerInterval_ = wanted;
  timer_ = main_.repeatEvery(
      wanted, [this] { tick(); }, this);
}

void PermissionRequestPoll::stop() {
  if (timer_) main_.cancel(*timer_);
  timer_.reset();
  timerInterval_ = 0;
}

void PermissionRequestPoll::tick() {
  if (!isTrusted_()) return;
  stop();
  std::vector<Waiter> done;
  done.swap(waiters_);
  for (const Waiter& w : done) disconnect(w.destroyed);
  if (onTrusted_) onTrusted_();
  // Each callback runs on a later turn, and never once its requester is gone.
  for (Waiter& w : done) {
    if (!w.granted) continue;
    // Without a requester the callback is bound to the poll itself. A requester destroyed during
    // onTrusted_ has left `alive` null, so its callback is dropped.
    if (!w.requester)
      main_.post(std::move(w.granted), this);
    else if (w.alive)
      main_.post(std::move(w.granted), w.alive.data());
  }
}

}  // namespace corvane
