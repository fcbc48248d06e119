#include "ThreadStop.h"

#include <sys/ptrace.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace corvane::test {

namespace {

// Why PTRACE_SEIZE failed, in words a reader of the test's output can act on.
std::string refusal(int error) {
  std::string why = std::string("ptrace(PTRACE_SEIZE) failed: ") + std::strerror(error);
  if (error != EPERM) return why;
  std::ifstream scope("/proc/sys/kernel/yama/ptrace_scope");
  int level = -1;
  if (scope >> level) {
    why += "; kernel.yama.ptrace_scope is " + std::to_string(level);
    if (level >= 2) why += " (2 allows only processes with CAP_SYS_PTRACE to trace, 3 allows none)";
  }
  return why + "; a container may also forbid ptrace (a seccomp profile, no CAP_SYS_PTRACE)";
}

}  // namespace

std::unique_ptr<ThreadStop> ThreadStop::stop(pid_t tid, std::string* why) {
  // Seized, not attached: no SIGSTOP is sent, so the process's other threads never see a group stop.
  if (::ptrace(PTRACE_SEIZE, tid, nullptr, nullptr) != 0) {
    *why = refusal(errno);
    return nullptr;
  }
  std::unique_ptr<ThreadStop> stop(new ThreadStop(tid));
  if (::ptrace(PTRACE_INTERRUPT, tid, nullptr, nullptr) != 0) {
    *why = std::string("ptrace(PTRACE_INTERRUPT) failed: ") + std::strerror(errno);
    return nullptr;
  }
  for (;;) {
    int status = 0;
    const pid_t waited = ::waitpid(tid, &status, __WALL);
    if (waited == -1 && errno == EINTR) continue;
    if (waited != tid) {
      *why = std::string("waitpid on the traced thread failed: ") + std::strerror(errno);
      return nullptr;
    }
    if (!WIFSTOPPED(status)) {
      stop->tid_ = 0;  // gone: nothing to let go
      *why = "the traced process ended before it stopped";
      return nullptr;
    }
    // A signal that stopped it first is handed back at the end; either way it is stopped now.
    if ((status >> 16) != PTRACE_EVENT_STOP) stop->pendingSignal_ = WSTOPSIG(status);
    return stop;
  }
}

ThreadStop::~ThreadStop() {
  if (tid_ > 0) ::ptrace(PTRACE_DETACH, tid_, nullptr, reinterpret_cast<void*>(intptr_t(pendingSignal_)));
}

}  // namespace corvane::test
