#pragma once

#include "platform/PointerPositionSource.h"
#include "platform/linux/ActiveWindowSource.h"
#include "platform/linux/ScreenMapping.h"
#include "platform/linux/x11/X11Snapshot.h"

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace corvane {

class X11Connection;

// One long-lived connection to the X server, served by a thread of its own. The thread
// follows the window manager's changes and publishes what it reads as snapshots that
// any thread may take without waiting; requests that need the server run on the thread
// as tasks, and their callers wait no longer than their deadline. When the server goes
// away the session says so at once and reconnects when one answers again.
//
// Lives on the main thread (the activation signal arrives there); the destructor stops
// and joins the thread before anything else is destroyed.
class X11Session : public ActiveWindowSource, public PointerPositionSource {
  Q_OBJECT
 public:
  using Clock = std::chrono::steady_clock;

  struct Options {
    QByteArray display;        // empty: $DISPLAY
    double firstRetry = 0.25;  // seconds before reconnecting, doubled up to lastRetry
    double lastRetry = 4.0;
    double pointerInterval = 0.002;  // the least time between two pointer reads
  };

  explicit X11Session(Options options, QObject* parent = nullptr);
  ~X11Session() override;

  void start();
  // Stops the thread and forgets the server; later calls answer as when disconnected.
  void stop();

  std::shared_ptr<const X11Snapshot> snapshot() const;
  bool isConnected() const;

  void setScreenMapping(const ScreenMapping& mapping);
  ScreenMapping screenMapping() const;

  static Clock::time_point deadlineAfter(double seconds);

  // Runs `task` on the session's thread. Absent when disconnected, when the task
  // answers absent, or when the deadline passes first (a task that has not started by
  // then never runs).
  template <class T>
  std::optional<T> call(Clock::time_point deadline, std::function<std::optional<T>(X11Connection&)> task);
  // Queues `task` without waiting for it; false when disconnected.
  bool post(std::function<void(X11Connection&)> task);

  enum class Check { pending, satisfied, failed };
  // Waits until `check` is decided for a published snapshot: pending at the deadline,
  // failed when the connection is lost.
  Check waitFor(const std::function<Check(const X11Snapshot&)>& check, Clock::time_point deadline) const;

  // Counts what the session learns (snapshots, pointer positions, connection changes);
  // waitForChange() returns once the count differs from `seen`, false at the deadline.
  uint64_t changeCount() const;
  bool waitForChange(uint64_t seen, Clock::time_point deadline) const;

  // How many tasks were ever queued (the event path must queue none).
  uint64_t tasksQueued() const { return tasksQueued_.load(std::memory_order_relaxed); }

  // ActiveWindowSource
  bool isAvailable() const override { return isConnected(); }
  std::optional<WindowOwner> activeWindowOwner() const override;
  std::optional<WindowOwner> windowOwner(int32_t pid) const override;
  std::optional<std::vector<int32_t>> windowPids() const override;
  bool activateApplication(int32_t pid, bool allWindows) override;

  // PointerPositionSource
  std::optional<QPointF> pointerPosition() const override;
  double scaleAt(QPointF global) const override;

 private:
  struct Task {
    Clock::time_point deadline;
    std::function<void(X11Connection*)> run;  // null connection: give up
  };

  bool enqueue(Task task);
  void wake();
  void run();
  bool serve(X11Connection& connection);
  bool runTasks(X11Connection& connection);
  void failTasks();
  void publish(X11Snapshot snapshot);
  void readPointer(X11Connection& connection);
  void waitBeforeRetry(double seconds);

  const Options options_;
  int wakeFd_ = -1;
  std::thread thread_;
  std::atomic<std::thread::id> threadId_{};
  X11Connection* current_ = nullptr;  // the thread's connection; touched on the thread only
  Clock::time_point lastPointerRead_{};
  bool pointerDirty_ = false;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::shared_ptr<const X11Snapshot> snapshot_;
  ScreenMapping mapping_;
  std::optional<QPointF> nativePointer_;
  std::vector<Task> tasks_;
  bool connected_ = false;
  bool stopping_ = false;
  int serverFd_ = -1;  // to cut a request off that a stalled server never answers
  uint64_t generation_ = 0;
  uint64_t changes_ = 0;
  std::optional<WindowOwner> lastOwner_;
  uint32_t lastActive_ = 0;
  std::vector<int32_t> lastPids_;
  std::atomic<uint64_t> tasksQueued_{0};
};

template <class T>
std::optional<T> X11Session::call(Clock::time_point deadline,
                                  std::function<std::optional<T>(X11Connection&)> task) {
  struct State {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::optional<T> result;
  };
  auto state = std::make_shared<State>();
  const bool queued = enqueue({deadline, [state, task = std::move(task)](X11Connection* c) {
                                 std::optional<T> result;
                                 if (c) result = task(*c);
                                 {
                                   std::lock_guard lock(state->mutex);
                                   state->result = std::move(result);
                                   state->finished = true;
                                 }
                                 state->done.notify_all();
                               }});
  if (!queued) return std::nullopt;
  std::unique_lock lock(state->mutex);
  if (!state->done.wait_until(lock, deadline, [&] { return state->finished; })) return std::nullopt;
  return std::move(state->result);
}

}  // namespace corvane
