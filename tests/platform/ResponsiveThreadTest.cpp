// The short time slice of the threads that answer input: granted where the kernel knows it,
// and nothing else about the thread's scheduling changes.
#include "platform/linux/ResponsiveThread.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

using namespace corvane;

namespace {

// Custom slices for fair threads came with Linux 6.12.
bool kernelGrantsSlices() {
  utsname name{};
  int major = 0, minor = 0;
  if (::uname(&name) != 0 || std::sscanf(name.release, "%d.%d", &major, &minor) != 2) return false;
  return major > 6 || (major == 6 && minor >= 12);
}

struct Placement {
  const char* label;
  int policy;
  int nice;
  bool shortened;  // whether the thread gets the short slice
};

struct After {
  bool granted = false;
  int policy = -1;
  int nice = 0;
  std::string name;
  std::optional<std::chrono::nanoseconds> slice;
};

// Places a new thread as asked, lets it enter, and reads back how it is scheduled.
After enterFrom(const Placement& placement) {
  After after;
  std::thread([&] {
    sched_param none{};
    ASSERT_EQ(::sched_setscheduler(0, placement.policy, &none), 0) << placement.label;
    // A thread's own nice level; raising it needs no privilege.
    ASSERT_EQ(::setpriority(PRIO_PROCESS, ::gettid(), placement.nice), 0) << placement.label;
    after.granted = ResponsiveThread::enter("corvane-test");
    after.policy = ::sched_getscheduler(0);
    after.nice = ::getpriority(PRIO_PROCESS, ::gettid());
    char name[16] = {};
    ::pthread_getname_np(::pthread_self(), name, sizeof name);
    after.name = name;
    after.slice = ResponsiveThread::sliceOf();
  }).join();
  return after;
}

}  // namespace

TEST(ResponsiveThreadTest, AFairThreadGetsTheShortSliceAndKeepsItsPolicyAndNiceLevel) {
  const bool supported = kernelGrantsSlices();
  const Placement placements[] = {
      {"plain", SCHED_OTHER, 0, true},
      // Started with `nice`: a lower nice level would need a privilege, and is not this code's to give.
      {"niced", SCHED_OTHER, 7, true},
      {"batch", SCHED_BATCH, 3, true},
      // Placed below every other thread on purpose.
      {"idle", SCHED_IDLE, 0, false},
  };
  for (const Placement& placement : placements) {
    SCOPED_TRACE(placement.label);
    const After after = enterFrom(placement);
    EXPECT_EQ(after.name, "corvane-test");
    EXPECT_EQ(after.policy, placement.policy);
    EXPECT_EQ(after.nice, placement.nice);
    EXPECT_EQ(after.granted, placement.shortened && supported);
    if (placement.shortened && supported) {
      EXPECT_EQ(after.slice, std::chrono::nanoseconds(ResponsiveThread::kSlice));
    }
  }
}

TEST(ResponsiveThreadTest, OtherThreadsKeepTheDefaultSlice) {
  if (!kernelGrantsSlices()) GTEST_SKIP() << "this kernel has no custom slices";
  std::optional<std::chrono::nanoseconds> before, other;
  std::thread([&] { before = ResponsiveThread::sliceOf(); }).join();
  ASSERT_TRUE(before);
  ASSERT_NE(*before, std::chrono::nanoseconds(ResponsiveThread::kSlice));
  // The slice is the entering thread's alone: the thread that reads it elsewhere keeps its own.
  int entered = 0;
  std::thread([&] {
    ASSERT_TRUE(ResponsiveThread::enter("corvane-test"));
    entered = ::gettid();
    other = ResponsiveThread::sliceOf(int(::getpid()));
  }).join();
  EXPECT_NE(entered, ::getpid());
  EXPECT_EQ(other, before);
}
