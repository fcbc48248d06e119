/*
 * Runs one thread that owns the X connection, publishes the windows as immutable snapshots and
 * carries out tasks other threads hand it. run() connects and reconnects with pauses, and serve()
 * handles events, tasks and pointer reads while a connection lasts. State shared with callers is
 * guarded by mutex_; changed_ wakes those waiting for news, and wakeFd_ interrupts the thread's
 * own sleep. stop() is final: start() does nothing after it.
 */
#include "platform/linux/x11/X11Session.h"

#include "platform/linux/WindowSnapshotQueries.h"
#include "platform/linux/x11/X11Connection.h"
#include "platform/linux/x11/X11Requests.h"
#include "platform/linux/x11/X11WindowScanner.h"

#include <QMetaObject>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

std::optional<WindowOwner> ownerOf(const X11Snapshot& snapshot) {
  const X11Window* active = snapshot.activeWindow();
  if (!active) return std::nullopt;
  return WindowOwner{active->pid, active->windowClass, active->instance};
}

std::chrono::nanoseconds durationOf(double seconds) {
  // Non-numbers and negative times mean "now"; an hour is longer than any caller waits.
  const double clamped = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, 3600.0);
  // The cap also keeps the product well inside int64_t: 3600 seconds are 3.6e12 nanoseconds.
  return std::chrono::nanoseconds(int64_t(clamped * 1e9));
}

}  // namespace

X11Session::X11Session(Options options, QObject* parent)
    : ActiveWindowSource(parent), options_(std::move(options)), snapshot_(std::make_shared<X11Snapshot>()) {
  // If this fails the descriptor is negative and start() refuses to run, since nothing could
  // interrupt the thread's sleep.
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

X11Session::~X11Session() {
  // The thread polls wakeFd_, so it must be joined before the descriptor is closed.
  stop();
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

X11Session::Clock::time_point X11Session::deadlineAfter(double seconds) {
  return Clock::now() + durationOf(seconds);
}

void X11Session::start() {
  std::lock_guard lock(mutex_);
  if (thread_.joinable() || stopping_ || wakeFd_ < 0) return;
  thread_ = std::thread([this] { run(); });
}

void X11Session::stop() {
  {
    // run() tests stopping_ in the same locked section that stores serverFd_. Either the
    // descriptor is seen here and shut down, or run() sees the flag and leaves.
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // A request that a stalled server never answers would keep the thread waiting.
    if (serverFd_ >= 0) ::shutdown(serverFd_, SHUT_RDWR);
  }
  // Covers a thread that sleeps between connection attempts, when there is no server descriptor to
  // shut down.
  wake();
  if (thread_.joinable()) thread_.join();
  {
    std::lock_guard lock(mutex_);
    connected_ = false;
    snapshot_ = std::make_shared<X11Snapshot>();
    nativePointer_.reset();
    ++changes_;
  }
  // enqueue() refuses work from other threads once stopping_ is set, so this empties the queue for
  // good.
  failTasks();
  changed_.notify_all();
}

void X11Session::wake() {
  if (wakeFd_ < 0) return;
  const uint64_t one = 1;
  // The result may be ignored: if the counter is full, the descriptor is already readable and the
  // thread wakes anyway.
  [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

std::shared_ptr<const X11Snapshot> X11Session::snapshot() const {
  std::lock_guard lock(mutex_);
  return snapshot_;
}

bool X11Session::isConnected() const {
  std::lock_guard lock(mutex_);
  return connected_;
}

void X11Session::setScreenMapping(const ScreenMapping& mapping) {
  std::lock_guard lock(mutex_);
  if (mapping_ == mapping) return;
  mapping_ = mapping;
  // Readers may still hold the old snapshot, so a copy is changed and swapped in. It keeps its
  // generation, because the server's windows are the same.
  auto remapped = std::make_shared<X11Snapshot>(*snapshot_);
  snapshotQueries::buildOnScreen(*remapped, mapping_);
  snapshot_ = std::move(remapped);
}

ScreenMapping X11Session::screenMapping() const {
  std::lock_guard lock(mutex_);
  return mapping_;
}

bool X11Session::enqueue(Task task) {
  // A task may queue another one from the session's thread. That one runs at once, with null while
  // no connection is being served.
  if (std::this_thread::get_id() == threadId_.load()) {
    // Already on the session's thread: waiting for itself would only time out.
    task.run(current_);
    return true;
  }
  {
    std::lock_guard lock(mutex_);
    // Tested under the lock that run() takes to clear connected_. A task accepted before that is
    // still found by failTasks(), so an accepted task gets either a connection or null.
    if (!connected_ || stopping_) return false;
    tasks_.push_back(std::move(task));
  }
  tasksQueued_.fetch_add(1, std::memory_order_relaxed);
  wake();
  return true;
}

bool X11Session::post(std::function<void(X11Connection&)> task) {
  // True means queued, not done. After two seconds in the queue the task is handed null and does
  // nothing.
  return enqueue({Clock::now() + std::chrono::seconds(2), [task = std::move(task)](X11Connection* c) {
                    if (c) task(*c);
                  }});
}

void X11Session::failTasks() {
  std::vector<Task> dropped;
  {
    std::lock_guard lock(mutex_);
    // Taken out under the lock but run without it, so that a task can call methods that lock
    // mutex_ themselves.
    dropped.swap(tasks_);
  }
  for (Task& task : dropped) task.run(nullptr);
}

bool X11Session::runTasks(X11Connection& connection) {
  std::vector<Task> due;
  {
    std::lock_guard lock(mutex_);
    due.swap(tasks_);
  }
  // Lateness is judged once, when the batch starts, so a slow task does not expire those behind
  // it. The connection's state is tested again for each task.
  const Clock::time_point now = Clock::now();
  for (Task& task : due) task.run(task.deadline < now || connection.hasError() ? nullptr : &connection);
  return !due.empty();
}

// The check runs with mutex_ held, so it must not call session methods that lock it. It is made
// once even if the deadline has passed, and a time-out returns pending.
X11Session::Check X11Session::waitFor(const std::function<Check(const X11Snapshot&)>& check,
                                      Clock::time_point deadline) const {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!connected_) return Check::failed;
    const Check result = check(*snapshot_);
    if (result != Check::pending) return result;
    // Pointer reads also notify changed_; comparing generations keeps them from running the check
    // again on the same windows.
    const uint64_t seen = snapshot_->generation;
    if (!changed_.wait_until(lock, deadline, [&] { return !connected_ || snapshot_->generation != seen; }))
      return Check::pending;
  }
}

void X11Session::publish(X11Snapshot snapshot) {
  std::optional<WindowOwner> owner;
  bool ownerChanged = false, pidsChanged = false;
  {
    std::lock_guard lock(mutex_);
    snapshot.generation = ++generation_;
    ++changes_;
    snapshotQueries::buildOnScreen(snapshot, mapping_);
    owner = ownerOf(snapshot);
    const uint32_t active = snapshot.activeWindow() ? snapshot.active : 0;
    // Two windows of one application can have equal owners, so the window id is compared as well.
    // This has to precede the assignments below, which overwrite the old values.
    ownerChanged = owner != lastOwner_ || active != lastActive_ || snapshot.connected != snapshot_->connected;
    lastOwner_ = owner;
    lastActive_ = active;
    std::vector<int32_t> pids = snapshot.ownerPids();
    pidsChanged = pids != lastPids_ || snapshot.connected != snapshot_->connected;
    lastPids_ = std::move(pids);
    snapshot_ = std::make_shared<const X11Snapshot>(std::move(snapshot));
  }
  changed_.notify_all();
  // Queued to this object's thread; the destructor joins this thread before the object
  // goes, so nothing runs after it. Queued by name, so that the call lives in Qt alone
  // on its way: a functor allocated here and read there crosses Qt's own locks, which a
  // ThreadSanitizer build cannot see in a Qt built without it.
  if (ownerChanged) QMetaObject::invokeMethod(this, "activeWindowChanged", Qt::QueuedConnection);
  if (pidsChanged) QMetaObject::invokeMethod(this, "windowPidsChanged", Qt::QueuedConnection);
}

void X11Session::run() {
  // Stored before any task can run, so that enqueue() recognises calls made from this thread.
  threadId_.store(std::this_thread::get_id());
  double retry = options_.firstRetry;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
    }
    std::unique_ptr<X11Connection> connection = X11Connection::open(options_.display);
    if (!connection) {
      waitBeforeRetry(retry);
      // Doubles up to the limit: a first retry of 1 and a last of 5 would pause for 1, 2, 4, 5 and
      // again 5 seconds.
      retry = std::min(retry * 2, options_.lastRetry);
      continue;
    }
    {
      std::lock_guard lock(mutex_);
      // stop() may have been called while the connection was being opened, before there was a
      // descriptor for it to shut down.
      if (stopping_) break;
      serverFd_ = connection->fd();
      connected_ = true;
    }
    retry = options_.firstRetry;
    current_ = connection.get();
    const bool stopped = serve(*connection);
    current_ = nullptr;
    {
      std::lock_guard lock(mutex_);
      // Forgotten before the connection closes, so that stop() cannot shut down an unrelated
      // descriptor that reuses the number.
      serverFd_ = -1;
      connected_ = false;
      nativePointer_.reset();
    }
    // Comes after connected_ is cleared, so no other thread can add a task behind it.
    failTasks();
    // The empty snapshot notifies waiters, whose waitFor() then returns failed, and lets the
    // signals report the loss.
    publish(X11Snapshot{});
    connection.reset();
    if (stopped) break;
    // Pauses even after a connection that worked, so a server that drops clients at once is not
    // asked in a tight loop.
    waitBeforeRetry(retry);
  }
  threadId_.store(std::thread::id());
}

void X11Session::waitBeforeRetry(double seconds) {
  pollfd wakeOnly{wakeFd_, POLLIN, 0};
  const int ms = int(std::lround(std::max(0.0, seconds) * 1000));
  // stop() ends the pause early through wakeFd_. Reading the counter resets it, otherwise the next
  // poll would return immediately.
  if (::poll(&wakeOnly, 1, ms) > 0) {
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(wakeFd_, &count, sizeof count);
  }
  // Tasks queued meanwhile find no server.
  failTasks();
}

bool X11Session::serve(X11Connection& connection) {
  X11WindowScanner scanner(connection);
  scanner.attach();
  publish(scanner.scan());
  pointerDirty_ = true;
  const auto pointerInterval = durationOf(options_.pointerInterval);

  for (;;) {
    bool windowsDirty = false;
    bool worked = false;
    // Drains all waiting events before acting, so a burst of changes costs one scan. pointerDirty_
    // is a member because a postponed pointer read must outlast this turn of the loop.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection.raw())) {
      const X11WindowScanner::Effect effect = scanner.classify(event);
      free(event);
      windowsDirty |= effect.windows;
      pointerDirty_ |= effect.pointer;
      if (effect.abilities) connection.readWindowManagerAbilities();
      worked = true;
    }
    if (connection.hasError()) return false;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return true;
    }
    worked |= runTasks(connection);
    // windowsDirty is set only by an event, which also sets worked, so the loop looks for new
    // events after the scan.
    if (windowsDirty) publish(scanner.scan());
    // Without a pending pointer read the thread sleeps until the server or wakeFd_ has something.
    int waitMs = -1;
    if (pointerDirty_) {
      const Clock::time_point next = lastPointerRead_ + pointerInterval;
      const Clock::time_point now = Clock::now();
      if (now >= next) {
        readPointer(connection);
        worked = true;
      } else {
        // With an interval of 50 ms and the last read 20 ms ago, this waits 30 ms. Rounding up
        // matters: a remainder of 0.4 ms cut to 0 would make the loop spin.
        waitMs = int(std::chrono::ceil<std::chrono::milliseconds>(next - now).count());
      }
    }
    if (connection.hasError()) return false;
    // Replies read while waiting may have brought events along: look again before sleeping.
    if (worked) continue;
    // Requests still in xcb's buffer would otherwise stay there for as long as the thread sleeps.
    xcb_flush(connection.raw());
    pollfd fds[2] = {{connection.fd(), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    // An interrupted poll leaves both revents at their initial zero, so the loop just goes round
    // again.
    if (::poll(fds, 2, waitMs) < 0 && errno != EINTR) return false;
    // One read clears any number of wakes, which is enough because runTasks() takes the whole
    // queue.
    if (fds[1].revents & POLLIN) {
      uint64_t count = 0;
      [[maybe_unused]] const ssize_t read = ::read(wakeFd_, &count, sizeof count);
    }
    if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
      // Let xcb read what is left and notice the end itself.
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection.raw())) free(event);
      if (connection.hasError()) return false;
    }
  }
}

void X11Session::readPointer(X11Connection& connection) {
  lastPointerRead_ = Clock::now();
  pointerDirty_ = false;
  xcb_connection_t* c = connection.raw();
  XcbReply<xcb_query_pointer_reply_t> r{
      xcb_query_pointer_reply(c, xcb_query_pointer(c, connection.root()), nullptr)};
  {
    std::lock_guard lock(mutex_);
    // With the pointer on another screen of the server, the coordinates do not belong to this
    // root, so the position becomes unknown.
    if (r && r->same_screen) {
      nativePointer_ = QPointF(r->root_x, r->root_y);
    } else {
      nativePointer_.reset();
    }
    ++changes_;
  }
  changed_.notify_all();
}

uint64_t X11Session::changeCount() const {
  std::lock_guard lock(mutex_);
  return changes_;
}

// Take `seen` from changeCount() before looking at the state; a change in between then ends the
// wait at once. Snapshots and pointer reads both count, and false means the deadline passed.
bool X11Session::waitForChange(uint64_t seen, Clock::time_point deadline) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_until(lock, deadline, [&] { return changes_ != seen; });
}

std::optional<QPointF> X11Session::pointerPosition() const {
  std::lock_guard lock(mutex_);
  if (!nativePointer_) return std::nullopt;
  // Converted on each read, so a new screen mapping applies without asking the server again.
  return mapping_.toGlobal(*nativePointer_);
}

double X11Session::scaleAt(QPointF global) const {
  std::lock_guard lock(mutex_);
  return mapping_.scaleAt(global);
}

std::optional<WindowOwner> X11Session::activeWindowOwner() const {
  std::lock_guard lock(mutex_);
  return lastOwner_;
}

std::optional<std::vector<int32_t>> X11Session::windowPids() const {
  std::lock_guard lock(mutex_);
  // Null says that the windows are unknown, which differs from an empty list on a connected
  // server.
  if (!snapshot_->connected) return std::nullopt;
  return lastPids_;
}

std::optional<WindowOwner> X11Session::windowOwner(int32_t pid) const {
  const std::shared_ptr<const X11Snapshot> s = snapshot();
  if (const X11Window* w = s->frontWindowOf(pid)) return WindowOwner{w->pid, w->windowClass, w->instance};
  return std::nullopt;
}

bool X11Session::activateApplication(int32_t pid, bool allWindows) {
  const std::shared_ptr<const X11Snapshot> s = snapshot();
  const X11Window* front = s->frontWindowOf(pid);
  if (!front) return false;
  std::vector<xcb_window_t> others;
  if (allWindows) {
    // Back to front, so that they keep their order among themselves.
    for (auto it = s->windows.rbegin(); it != s->windows.rend(); ++it)
      if (it->pid == pid && it->onScreen && it->client != front->client) others.push_back(it->client);
  }
  // Copied out because `front` points into the snapshot, which may be gone by the time the task
  // runs.
  const xcb_window_t target = front->client;
  return post([others = std::move(others), target](X11Connection& c) {
    // The others are raised first and the front window is activated last, so that it is the one to
    // end up on top with the focus.
    for (xcb_window_t w : others) X11Requests::raise(c, w);
    X11Requests::activate(c, target);
  });
}

}  // namespace corvane
