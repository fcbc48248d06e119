#pragma once

#include "platform/DisplayLinkFactory.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace corvane {

class Displays;

// A display link on a thread of its own that ticks at the display's refresh
// rate with absolute deadlines, so the cadence does not drift with the time the
// frame function takes; frames that could not be kept are skipped, not bunched.
class ThreadDisplayLink : public DisplayLink {
 public:
  ThreadDisplayLink(Displays& displays, uint32_t display, double refreshRate, std::function<void()> onFrame);
  ~ThreadDisplayLink() override;  // shutdown()

  void start() override;
  void stop() override;
  bool isRunning() const override { return running_.load(std::memory_order_acquire); }
  void shutdown() override;
  void setDisplay(uint32_t displayId) override;
  uint32_t display() const override { return display_.load(std::memory_order_acquire); }

  std::chrono::nanoseconds interval() const { return std::chrono::nanoseconds(intervalNs_.load()); }

 private:
  using Clock = std::chrono::steady_clock;
  void run();

  Displays& displays_;
  std::function<void()> onFrame_;
  std::atomic<uint32_t> display_;
  std::atomic<int64_t> intervalNs_;
  std::atomic<bool> running_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool quit_ = false;  // guarded by mutex_
  Clock::time_point next_;
  std::mutex joinMutex_;  // guards thread_ against two shutdowns at once
  std::thread thread_;
  std::thread::id threadId_;
};

// Makes thread display links for the displays Qt reports; fails without any.
class ThreadDisplayLinkFactory : public DisplayLinkFactory {
 public:
  explicit ThreadDisplayLinkFactory(Displays& displays) : displays_(displays) {}
  std::unique_ptr<DisplayLink> create(std::function<void()> onFrame) override;

 private:
  Displays& displays_;
};

}  // namespace corvane
