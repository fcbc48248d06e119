#pragma once

#include "platform/WorkQueue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

namespace corvane {

// A serial queue on its own thread, with precise delayed and repeating tasks.
class ThreadWorkQueue : public WorkQueue {
 public:
  explicit ThreadWorkQueue(QString label);
  ~ThreadWorkQueue() override;  // drops waiting tasks, finishes the running one

  QString label() const override { return label_; }
  TaskId async(std::function<void()> fn) override { return add(0, 0, std::move(fn)); }
  TaskId asyncAfter(double seconds, std::function<void()> fn) override {
    return add(seconds, 0, std::move(fn));
  }
  TaskId repeatEvery(double seconds, std::function<void()> fn) override {
    return add(seconds, seconds > 0 ? seconds : 0.001, std::move(fn));
  }
  void cancel(TaskId id) override;
  bool isCurrent() const override { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  using Clock = std::chrono::steady_clock;
  struct Task {
    TaskId id;
    double interval;
    std::function<void()> fn;
  };
  TaskId add(double delay, double interval, std::function<void()> fn);
  void run();

  QString label_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::map<std::tuple<Clock::time_point, uint64_t>, Task> tasks_;
  uint64_t nextSeq_ = 1;
  TaskId running_ = 0;
  bool runningCancelled_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace corvane
