/*
 * Catches the handled signals, writes a short report with a backtrace, and then lets the process
 * die of the same signal. Everything the handler needs is prepared beforehand: setReportPath
 * copies the path into static storage, and install loads the unwinder and provides an alternate
 * stack. State shared with the handler is limited to static buffers, a lock-free atomic and a
 * sig_atomic_t flag, since it may interrupt code that holds a lock or is allocating.
 */
#include "diagnostics/CrashSignalHandler.h"

#include "platform/InputSafetyHooks.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace corvane::CrashSignalHandler {

namespace {
constexpr int kMaxPath = 4096;
constexpr int kMaxFrames = 64;
constexpr size_t kAltStackSize = 256 * 1024;

// Two path slots so that a new path is complete before the handler can see it.
char gPathBuffers[2][kMaxPath];
// Index of the slot in use, or -1 while there is no path and so no report.
std::atomic<int> gActivePath{-1};
void* gFrames[kMaxFrames];
alignas(16) char gAltStack[kAltStackSize];
// Nothing here clears the flag again; once set, the signal handler writes no file and leaves the
// exception report intact.
volatile sig_atomic_t gExceptionReportWritten = 0;

static_assert(std::atomic<void*>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

size_t textLength(const char* text) {
  size_t n = 0;
  while (text[n] != '\0') ++n;
  return n;
}

void writeText(int fd, const char* text) {
  size_t left = textLength(text);
  while (left > 0) {
    const ssize_t written = ::write(fd, text, left);
    // An interrupted write is retried and a short one continues from where it stopped; any other
    // failure abandons the text.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text += written;
    left -= size_t(written);
  }
}

// Decimal text of n into buffer, without allocating.
void formatNumber(int n, char* out, int size) {
  char digits[16];
  int count = 0;
  // Widened before negating, because the smallest int has no positive counterpart in int.
  unsigned value = n < 0 ? unsigned(-(long long)n) : unsigned(n);
  do {
    digits[count++] = char('0' + value % 10);
    value /= 10;
  } while (value > 0 && count < 15);
  // Digits were collected lowest first, so 42 is held as '2', '4' and is copied out backwards. The
  // size must be at least 1, as the terminator is written in any case.
  int pos = 0;
  if (n < 0 && pos < size - 1) out[pos++] = '-';
  while (count > 0 && pos < size - 1) out[pos++] = digits[--count];
  out[pos] = '\0';
}

extern "C" void corvaneCrashSignalHandler(int signal) {
  const int savedErrno = errno;
  const int slot = gActivePath.load(std::memory_order_acquire);
  if (!gExceptionReportWritten && slot >= 0) {
    const int fd = ::open(gPathBuffers[slot], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
      char numberBuffer[32];
      writeText(fd, "TYPE: Signal\nSIGNAL: ");
      writeText(fd, signalName(signal, numberBuffer, sizeof numberBuffer));
      // Must match CrashReporter::kStackMarker, or the parser will not find the stack.
      writeText(fd, "\n--- STACK TRACE ---\n");
      std::memset(gFrames, 0, sizeof gFrames);
      const int frames = ::backtrace(gFrames, kMaxFrames);
      ::backtrace_symbols_fd(gFrames, frames, fd);
      ::close(fd);
    }
  }
  // Done whether or not a report could be written. The signal is then raised again under its
  // default action; it is blocked while its own handler runs, so it takes effect on return.
  InputSafetyHooks::disableTap();
  errno = savedErrno;
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}
}  // namespace

void setReportPath(const char* utf8Path) {
  const size_t length = utf8Path ? std::strlen(utf8Path) : 0;
  // A path of 4095 bytes still fits with its terminator. A longer one switches reports off instead
  // of being cut to a different file name.
  if (length == 0 || length >= size_t(kMaxPath)) {
    gActivePath.store(-1, std::memory_order_release);
    return;
  }
  // Successive calls use slots 0, 1, 0 and so on, never overwriting the active one. Calls must not
  // overlap, since two writers would pick the same slot.
  const int next = gActivePath.load(std::memory_order_acquire) == 0 ? 1 : 0;
  std::memcpy(gPathBuffers[next], utf8Path, length + 1);
  gActivePath.store(next, std::memory_order_release);
}

bool hasReportPath() {
  return gActivePath.load(std::memory_order_acquire) >= 0;
}

void install() {
  // The first backtrace() loads the unwinder, which allocates; do it now, not in the handler.
  void* warmUp[2];
  ::backtrace(warmUp, 2);

  stack_t current{};
  // An alternate stack that is already set up is kept. It lets the handler run after a stack
  // overflow, and it belongs to the calling thread only.
  if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
    stack_t stack{};
    stack.ss_sp = gAltStack;
    stack.ss_size = sizeof gAltStack;
    stack.ss_flags = 0;
    ::sigaltstack(&stack, nullptr);
  }
  struct sigaction action {};
  action.sa_handler = corvaneCrashSignalHandler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_ONSTACK;
  for (int signal : kHandledSignals) ::sigaction(signal, &action, nullptr);
}

void markExceptionReportWritten() {
  gExceptionReportWritten = 1;
}
bool exceptionReportWritten() {
  return gExceptionReportWritten != 0;
}

// Returns either a literal or the caller's buffer, so the buffer must outlive the use of the
// result. Signal 31, for example, gives "Signal 31".
const char* signalName(int signal, char* buffer, int bufferSize) {
  switch (signal) {
    case SIGINT:
      return "SIGINT (Interrupt)";
    case SIGILL:
      return "SIGILL (Illegal Instruction)";
    case SIGABRT:
      return "SIGABRT (Abort / Assertion Failure)";
    case SIGFPE:
      return "SIGFPE (Floating Point Exception)";
    case SIGBUS:
      return "SIGBUS (Bus Error / Invalid Address Alignment)";
    case SIGSEGV:
      return "EXC_BAD_ACCESS (SIGSEGV - Segmentation Fault)";
    case SIGTERM:
      return "SIGTERM (Termination Request)";
    default:
      break;
  }
  // Eight bytes hold the seven-character prefix and the terminator that formatNumber adds.
  if (!buffer || bufferSize < 8) return "Signal";
  std::memcpy(buffer, "Signal ", 7);
  formatNumber(signal, buffer + 7, bufferSize - 7);
  return buffer;
}

}  // namespace corvane::CrashSignalHandler
