#pragma once

#include "platform/WorkQueue.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>

namespace corvane {

// A serial queue on its own thread, with precise delayed and repeating tasks.
// The thread shares only the task list with the queue object, so the queue may
// even be destroyed from one of its own tasks.
class ThreadWorkQueue : public WorkQueue {
 public:
  explicit ThreadWorkQueue(QString label);
  ~ThreadWorkQueue() override;  // shutdown()

  QString label() const override { return label_; }
  TaskId async(std::function<void()> fn) override { return add(0, 0, std::move(fn)); }
  TaskId asyncAfter(double seconds, std::function<void()> fn) override {
    return add(seconds, 0, std::move(fn));
  }
  TaskId repeatEvery(double seconds, std::function<void()> fn) override {
    return add(seconds, seconds > 0 ? seconds : 0.001, std::move(fn));
  }
  void cancel(TaskId id) override;
  void shutdown() override;
  bool isCurrent() const override { return std::this_thread::get_id() == workerId_; }

 private:
  using Clock = std::chrono::steady_clock;
  struct Task {
    TaskId id;
    double interval;
    std::function<void()> fn;
  };
  using Tasks = std::map<std::tuple<Clock::time_point, uint64_t>, Task>;
  // What the worker thread touches; it keeps its own reference.
  struct Core {
    std::mutex mutex;
    std::condition_variable wake;
    Tasks tasks;
    uint64_t nextSeq = 1;
    TaskId running = 0;
    bool runningCancelled = false;
    bool stopping = false;
  };
  TaskId add(double delay, double interval, std::function<void()> fn);
  static void run(const std::shared_ptr<Core>& core);

  const QString label_;
  const std::shared_ptr<Core> core_ = std::make_shared<Core>();
  std::mutex joinMutex_;  // guards thread_ against two shutdowns at once
  std::thread thread_;
  const std::thread::id workerId_;
};

}  // namespace corvane
