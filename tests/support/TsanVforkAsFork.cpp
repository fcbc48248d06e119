// Under ThreadSanitizer, the children that QProcess starts are started as real forks.
//
// QProcess (Qt 6.4) starts a child with clone(CLONE_VM | CLONE_VFORK): until it execs, the
// child runs on the parent's memory and on the parent thread's thread-local storage.
// ThreadSanitizer intercepts clone() as a fork: it adjusts the calling thread's state
// before the call and undoes that after it, once in the child and once in the parent. With
// shared memory both undo the same state, so after the first child the starting thread's
// counters are one below zero: ThreadSanitizer overlooks every mutex that thread takes from
// then on, and withholds the reports that thread would make. A mutex-guarded counter then
// reads as a race between that thread and any other; and a child started while other
// threads run marks the whole process as forked with threads, which ends it at its next
// new thread. ThreadSanitizer turns vfork() into fork() for this reason; this does the same
// for vfork-style clone() calls. QProcess's child tells the parent of failures through a
// pipe, so it needs no shared memory, and CLONE_VFORK still holds the parent until the exec.

#if defined(__SANITIZE_THREAD__)

#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdarg>

extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...) {
  va_list rest;
  va_start(rest, arg);
  auto* parentTid = va_arg(rest, pid_t*);
  void* tls = va_arg(rest, void*);
  auto* childTid = va_arg(rest, pid_t*);
  va_end(rest);
  // The next clone() is ThreadSanitizer's, which keeps its books for a fork.
  using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
  static const auto next = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
  if ((flags & CLONE_VM) && (flags & CLONE_VFORK)) flags &= ~CLONE_VM;
  return next(fn, stack, flags, arg, parentTid, tls, childTid);
}

#endif
