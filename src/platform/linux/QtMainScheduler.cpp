#include "platform/linux/QtMainScheduler.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <cmath>

namespace corvane {

QtMainScheduler::QtMainScheduler() {
  if (auto* app = QCoreApplication::instance()) moveToThread(app->thread());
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
  const int ms = std::isfinite(seconds) && seconds > 0 ? int(std::min(seconds * 1000.0 + 0.5, 2.0e9)) : 0;
  QPointer<const QObject> guard(context);
  const bool hasContext = context != nullptr;
  QMetaObject::invokeMethod(
      this,
      [this, id, ms, repeat, fn = std::move(fn), guard, hasContext]() {
        if (takeCancelled(id)) return;
        auto* timer = new QTimer(this);
        timer->setTimerType(Qt::PreciseTimer);
        timer->setSingleShot(!repeat);
        timers_.insert(id, timer);
        connect(timer, &QTimer::timeout, this, [this, id, repeat, fn, guard, hasContext, timer]() {
          if (!repeat) {
            timers_.remove(id);
            timer->deleteLater();
          }
          if (hasContext && !guard) {
            cancel(id);
            return;
          }
          fn();
        });
        timer->start(ms);
      },
      Qt::QueuedConnection);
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
    std::lock_guard lock(mutex_);
    cancelled_.insert(id);
  }
  QMetaObject::invokeMethod(
      this,
      [this, id]() {
        if (QTimer* timer = timers_.take(id)) {
          timer->stop();
          timer->deleteLater();
          std::lock_guard lock(mutex_);
          cancelled_.remove(id);
        }
      },
      Qt::QueuedConnection);
}

}  // namespace corvane
