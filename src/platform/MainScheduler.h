#pragma once

#include <QObject>

#include <cstdint>
#include <functional>

namespace corvane {

// Work queued onto the main thread's run loop. A task with a context object never
// runs after that object is destroyed.
class MainScheduler {
 public:
  using TaskId = uint64_t;
  virtual ~MainScheduler() = default;

  // Runs fn on a later turn of the main loop.
  virtual TaskId post(std::function<void()> fn, const QObject* context = nullptr) = 0;
  // Runs fn once after `seconds`.
  virtual TaskId postAfter(double seconds, std::function<void()> fn, const QObject* context = nullptr) = 0;
  // Runs fn every `seconds` until cancelled.
  virtual TaskId repeatEvery(double seconds, std::function<void()> fn, const QObject* context = nullptr) = 0;
  // Cancelling an unknown or finished task does nothing.
  virtual void cancel(TaskId id) = 0;
};

}  // namespace corvane
