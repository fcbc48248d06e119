#pragma once

#include "platform/MainScheduler.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <atomic>
#include <mutex>

class QTimer;

namespace corvane {

// Main-loop tasks on precise QTimers owned by an object of the main thread.
// Callable from any thread.
class QtMainScheduler : public QObject, public MainScheduler {
  Q_OBJECT
 public:
  QtMainScheduler();
  TaskId post(std::function<void()> fn, const QObject* context = nullptr) override;
  TaskId postAfter(double seconds, std::function<void()> fn, const QObject* context = nullptr) override;
  TaskId repeatEvery(double seconds, std::function<void()> fn, const QObject* context = nullptr) override;
  void cancel(TaskId id) override;

 private:
  TaskId schedule(double seconds, bool repeat, std::function<void()> fn, const QObject* context);
  bool takeCancelled(TaskId id);

  std::atomic<TaskId> nextId_{1};
  std::mutex mutex_;
  QSet<TaskId> cancelled_;         // cancelled before their timer existed
  QHash<TaskId, QTimer*> timers_;  // main thread only
};

}  // namespace corvane
