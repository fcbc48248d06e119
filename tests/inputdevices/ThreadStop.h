#pragma once
// Stops one thread of a child process from outside, with ptrace, while its other threads run on:
// a stand-in for a main thread that hangs in long work.

#include <sys/types.h>

#include <memory>
#include <string>

namespace corvane::test {

class ThreadStop {
 public:
  // Stops thread `tid` (a child process's main thread has the process's id). Null, with the
  // reason in `why`, when this system does not let the test trace it or the thread is gone.
  static std::unique_ptr<ThreadStop> stop(pid_t tid, std::string* why);
  // Lets the thread go on, with any signal that arrived for it meanwhile.
  ~ThreadStop();
  ThreadStop(const ThreadStop&) = delete;
  ThreadStop& operator=(const ThreadStop&) = delete;

 private:
  explicit ThreadStop(pid_t tid) : tid_(tid) {}

  pid_t tid_;
  int pendingSignal_ = 0;
};

}  // namespace corvane::test
