#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace corvane::test {

// Ends the forks of a process that block for good before their exec. A fork holds only the
// thread that forked: a lock it waits for there (another thread held it at the fork) is never
// given back. GNOME Shell runs script code in the fork that starts its input-method daemon, so
// under load that fork now and then waits forever, and the shell, waiting for the exec, answers
// nothing again, while the fork outlives the shell and keeps its Xwayland sockets. Ended, the
// fork lets the shell go on (it reports the daemon as not started). From a thread of its own, for
// as long as the guard lives; at its end, every fork that has not become another program goes too.
class StuckForkGuard {
 public:
  explicit StuckForkGuard(pid_t parent);
  ~StuckForkGuard();
  StuckForkGuard(const StuckForkGuard&) = delete;
  StuckForkGuard& operator=(const StuckForkGuard&) = delete;

  // The parent's children that still run its program (forks not yet replaced by an exec).
  static std::vector<pid_t> unexecutedForks(pid_t parent);
  // Whether the process is blocked waiting for a lock (a futex).
  static bool waitsOnLock(pid_t pid);

 private:
  void watch();

  const pid_t parent_;
  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace corvane::test
