#pragma once
// The threads that answer input (the input thread, the display link) wake hundreds of times a
// second, run for microseconds, and something waits for each answer. The fair scheduler lets a
// thread that is already running finish its time slice before one it wakes on the same CPU may
// run: behind a busy thread of this program (the main thread laying out or repainting) or any
// other, a woken input thread waited up to a few milliseconds. A thread that asks for a short
// slice is run on waking instead; its share of the CPU stays the same. Linux 6.12 and later
// grant it without privileges; elsewhere the thread runs as before.

#include <chrono>
#include <optional>

namespace corvane {

class ResponsiveThread {
 public:
  // The shortest slice the kernel grants.
  static constexpr std::chrono::microseconds kSlice{100};

  // Names the calling thread (as `top -H` and `ps -L` show it, at most 15 characters) and asks
  // for the short slice, keeping its policy, nice level and flags. A real-time or idle thread
  // was placed so on purpose and is left as it is. Whether the kernel granted the slice.
  static bool enter(const char* name);

  // A fair thread's slice where the kernel reports one (6.12 and later); 0 is the calling thread.
  static std::optional<std::chrono::nanoseconds> sliceOf(int threadId = 0);
};

}  // namespace corvane
