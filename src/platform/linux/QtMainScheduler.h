#pragma once

#include "platform/MainScheduler.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <atomic>
#include <mutex>

class QSocketNotifier;
class QTimer;

namespace corvane {

// Main-loop tasks on precise QTimers owned by an object of the main thread.
// Callable from any thread. Another thread hands its tasks over without a lock the main
// thread may hold (Qt's posted-event list has one): a main thread that hangs, even in the middle
// of its own event handling, never holds up the input thread asking it for something.
class QtMainScheduler : public QObject, public MainScheduler {
  Q_OBJECT
 public:
  QtMainScheduler();
  ~QtMainScheduler() override;
  TaskId post(std::function<void()> fn, const QObject* context = nullptr) override;
  TaskId postAfter(double seconds, std::function<void()> fn, const QObject* context = nullptr) override;
  TaskId repeatEvery(double seconds, std::function<void()> fn, const QObject* context = nullptr) override;
  void cancel(TaskId id) override;

 private:
  TaskId schedule(double seconds, bool repeat, std::function<void()> fn, const QObject* context);
  bool takeCancelled(TaskId id);
  // Runs `fn` on a later turn of the main loop.
  void later(std::function<void()> fn);
  // Main thread: runs what other threads handed over, oldest first.
  void drainHandedOver();

  // What other threads hand over, newest first, pushed and taken without a lock.
  struct HandedOver {
    std::function<void()> fn;
    HandedOver* next = nullptr;
  };
  std::atomic<HandedOver*> handedOver_{nullptr};
  int wakeFd_ = -1;
  QSocketNotifier* notifier_ = nullptr;

  std::atomic<TaskId> nextId_{1};
  std::mutex mutex_;
  QSet<TaskId> cancelled_;         // cancelled before their timer existed
  QHash<TaskId, QTimer*> timers_;  // main thread only
};

}  // namespace corvane
