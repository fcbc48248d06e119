/*
 * Runs tasks on the application's thread, each on its own QTimer. schedule() returns an id
 * straight away and leaves making the timer to later(), which uses Qt's event queue on the owning
 * thread and a lock-free stack with an eventfd from other threads. drainHandedOver() empties that
 * stack on the owning thread. timers_ is touched only there, while cancelled_ is shared under
 * mutex_.
 */
#include "platform/linux/QtMainScheduler.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <sys/eventfd.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

namespace corvane {

QtMainScheduler::QtMainScheduler() {
  if (auto* app = QCoreApplication::instance()) moveToThread(app->thread());
  // Made where the object lives; elsewhere every task goes through Qt's event queue.
  if (QThread::currentThread() != thread()) return;
  wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wakeFd_ < 0) return;
  notifier_ = new QSocketNotifier(wakeFd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &QtMainScheduler::drainHandedOver);
}

QtMainScheduler::~QtMainScheduler() {
  // The notifier goes before its descriptor is closed. Tasks still on the stack are freed without
  // being run.
  delete notifier_;
  for (HandedOver* node = handedOver_.exchange(nullptr); node;) delete std::exchange(node, node->next);
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

void QtMainScheduler::later(std::function<void()> fn) {
  if (!notifier_ || QThread::currentThread() == thread()) {
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
    return;
  }
  auto* node = new HandedOver{std::move(fn)};
  node->next = handedOver_.load(std::memory_order_relaxed);
  // A failed exchange stores the current head in node->next, so the loop needs no body. Release
  // order makes the node's contents visible to the thread that takes the list.
  while (!handedOver_.compare_exchange_weak(node->next, node, std::memory_order_release,
                                            std::memory_order_relaxed)) {
  }
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

void QtMainScheduler::drainHandedOver() {
  uint64_t counter;
  // Resets the counter before the list is taken: a push after the exchange then also writes after
  // this read and wakes the notifier again. The other way round, that wake-up could be swallowed
  // and the task left waiting.
  [[maybe_unused]] const ssize_t n = ::read(wakeFd_, &counter, sizeof counter);
  HandedOver* newestFirst = handedOver_.exchange(nullptr, std::memory_order_acquire);
  HandedOver* oldestFirst = nullptr;
  while (newestFirst) {
    HandedOver* next = newestFirst->next;
    newestFirst->next = oldestFirst;
    oldestFirst = newestFirst;
    newestFirst = next;
  }
  while (oldestFirst) {
    std::unique_ptr<HandedOver> node(std::exchange(oldestFirst, oldestFirst->next));
    node->fn();
  }
}

MainScheduler::TaskId QtMainScheduler::post(std::function<void()> fn, const QObject* context) {
  return schedule(0, false, std::move(fn), context);
}

MainScheduler::TaskId QtMainScheduler::postAfter(double seconds, std::function<void()> fn,
                                                 const QObject* context) {
  return schedule(seconds, false, std::move(fn), context);
}

MainScheduler::TaskId QtMainScheduler::repeatEvery(double seconds, std::function<void()> fn,
                                                   const QObject* context) {
  return schedule(seconds, true, std::move(fn), context);
}

bool QtMainScheduler::takeCancelled(TaskId id) {
  std::lock_guard lock(mutex_);
  return cancelled_.remove(id);
}

MainScheduler::TaskId QtMainScheduler::schedule(double seconds, bool repeat, std::function<void()> fn,
                                                const QObject* context) {
  const TaskId id = nextId_.fetch_add(1);
  // Rounds to whole milliseconds: 0.0166 s gives 16.6 + 0.5 = 17.1, so 17. The cap keeps the value
  // within int; negative, infinite and NaN delays become 0.
  const int ms = std::isfinite(seconds) && seconds > 0 ? int(std::min(seconds * 1000.0 + 0.5, 2.0e9)) : 0;
  QPointer<const QObject> guard(context);
  // Tells a task given no context from one whose context has died, as guard is null in both cases.
  const bool hasContext = context != nullptr;
  later([this, id, ms, repeat, fn = std::move(fn), guard, hasContext]() {
    if (takeCancelled(id)) return;
    auto* timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(!repeat);
    timers_.insert(id, timer);
    connect(timer, &QTimer::timeout, this, [this, id, repeat, fn, guard, hasContext, timer]() {
      if (!repeat) {
        timers_.remove(id);
        // Deletion waits for the event loop because the timer is still emitting the signal that
        // runs this lambda.
        timer->deleteLater();
      }
      if (hasContext && !guard) {
        cancel(id);
        return;
      }
      fn();
    });
    timer->start(ms);
  });
  return id;
}

void QtMainScheduler::cancel(TaskId id) {
  if (QThread::currentThread() == thread()) {
    if (QTimer* timer = timers_.take(id)) {
      timer->stop();
      timer->deleteLater();
      return;
    }
  }
  {
    // Marks the id first, so that a timer creation still queued finds it and makes no timer. The
    // task below deals with a timer that already exists.
    std::lock_guard lock(mutex_);
    cancelled_.insert(id);
  }
  later([this, id]() {
    if (QTimer* timer = timers_.take(id)) {
      timer->stop();
      timer->deleteLater();
      std::lock_guard lock(mutex_);
      cancelled_.remove(id);
    }
  });
}

}  // namespace corvane
