#pragma once
// Writes of a virtual device, replayed in order on a thread of their own, so that the writer
// never waits for the desktop that takes them (as a kernel's does not).

#include <linux/input.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace corvane::test {

class ReplayQueue {
 public:
  using Replay = std::function<void(const std::vector<input_event>&)>;
  ReplayQueue() = default;
  ~ReplayQueue() { stop(); }
  ReplayQueue(const ReplayQueue&) = delete;
  ReplayQueue& operator=(const ReplayQueue&) = delete;

  // Replays what was and will be posted, one write after another.
  void start(Replay replay);
  // Lets the write being replayed end, drops the rest and joins the thread; before what
  // `replay` uses goes away.
  void stop();
  // Any thread.
  void post(const std::vector<input_event>& events);
  // How many events were replayed so far.
  size_t replayed() const;

 private:
  void run();

  Replay replay_;
  mutable std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<std::vector<input_event>> queue_;
  size_t replayed_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace corvane::test
