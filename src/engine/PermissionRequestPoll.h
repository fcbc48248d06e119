#pragma once

#include "platform/MainScheduler.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

namespace corvane {

class PermissionNotifications;

// The process's one wait for the input-access permission. Whoever waits (the first-run screen,
// the health banner, the repair sheet) joins the same poll: it checks the trust at the shortest
// interval any waiter asked for, and on the first trusted check stops, runs `onTrusted` once and
// then queues each waiter's callback. A waiter is bound to its requester: when the requester is
// destroyed its wait ends, and the poll ends with the last one. Main thread only.
class PermissionRequestPoll : public QObject {
  Q_OBJECT
 public:
  // Where the system announces access changes, the poll checks on each announcement and its timer
  // only backs them up, at this slow pace.
  static constexpr double kAnnouncedFallbackInterval = 10.0;

  PermissionRequestPoll(MainScheduler& main, std::function<bool()> isTrusted, std::function<void()> onTrusted,
                        QObject* parent = nullptr);
  ~PermissionRequestPoll() override;

  // Checks whenever `notifications` says the access may have changed (while anyone waits).
  void follow(PermissionNotifications& notifications);

  // Adds `requester`'s wait, or updates it: a requester that waits already keeps one wait, at the
  // shorter of its two intervals, and the newer callback when one is given. A null requester
  // waits until trust arrives.
  void wait(QObject* requester, double interval, std::function<void()> granted);

  bool isPolling() const { return timer_.has_value(); }
  // The interval the running poll's timer checks at; 0 when none runs.
  double interval() const { return isPolling() ? timerInterval_ : 0; }
  int waiterCount() const { return int(waiters_.size()); }

 private:
  struct Waiter {
    QObject* requester;  // identity only; `alive` says whether it still exists
    QPointer<QObject> alive;
    double interval;
    std::function<void()> granted;
    QMetaObject::Connection destroyed;
  };

  void tick();
  void forget(QObject* requester);
  // Runs the poll at the shortest interval wanted, or stops it when nobody waits.
  void reschedule();
  void stop();

  MainScheduler& main_;
  std::function<bool()> isTrusted_;
  std::function<void()> onTrusted_;
  std::vector<Waiter> waiters_;
  PermissionNotifications* notifications_ = nullptr;
  std::optional<MainScheduler::TaskId> timer_;
  double timerInterval_ = 0;
};

}  // namespace corvane
