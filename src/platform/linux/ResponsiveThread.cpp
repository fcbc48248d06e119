#include "platform/linux/ResponsiveThread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace corvane {

namespace {

// The kernel's sched_attr as first published; the C library has no wrapper for these calls.
struct SchedAttr {
  uint32_t size = sizeof(SchedAttr);
  uint32_t policy = 0;
  uint64_t flags = 0;
  int32_t nice = 0;
  uint32_t priority = 0;
  uint64_t runtime = 0;  // a fair thread's slice, in nanoseconds
  uint64_t deadline = 0;
  uint64_t period = 0;
};
static_assert(sizeof(SchedAttr) == 48);

constexpr uint64_t kResetOnFork = 0x01;

std::optional<SchedAttr> attrOf(int threadId) {
  SchedAttr attr;
  if (::syscall(SYS_sched_getattr, threadId, &attr, sizeof attr, 0) != 0) return std::nullopt;
  return attr;
}

}  // namespace

bool ResponsiveThread::enter(const char* name) {
  ::pthread_setname_np(::pthread_self(), name);
  std::optional<SchedAttr> attr = attrOf(0);
  if (!attr || (attr->policy != SCHED_OTHER && attr->policy != SCHED_BATCH)) return false;
  attr->size = sizeof(SchedAttr);
  // Nothing but the slice changes: the same nice level needs no privilege, where a lower one would.
  attr->flags &= kResetOnFork;
  attr->runtime = uint64_t(std::chrono::nanoseconds(kSlice).count());
  if (::syscall(SYS_sched_setattr, 0, &*attr, 0) != 0) return false;
  // Kernels before custom slices take the call and keep the default.
  return sliceOf() == std::chrono::nanoseconds(kSlice);
}

std::optional<std::chrono::nanoseconds> ResponsiveThread::sliceOf(int threadId) {
  const std::optional<SchedAttr> attr = attrOf(threadId);
  if (!attr || (attr->policy != SCHED_OTHER && attr->policy != SCHED_BATCH) || attr->runtime == 0)
    return std::nullopt;
  return std::chrono::nanoseconds(attr->runtime);
}

}  // namespace corvane
