#include "engine/TerminationSignalRelay.h"

#include "platform/InputSafetyHooks.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <semaphore.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

namespace corvane::TerminationSignalRelay {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};

// Written before the handlers are installed; the handler reads only the fd.
volatile sig_atomic_t gWriteFd = -1;
int gReadFd = -1;
struct sigaction gPrevious[std::size(kSignals)];
bool gInstalled = false;
QSocketNotifier* gNotifier = nullptr;
std::function<void()> gRestore;
Reraise gReraise;
Reraise gEnding;

// The deadline: a thread of ours waits for the first signal, then for the
// deadline, and ends the process if it is still there.
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<int> gSignalCount{0};
std::atomic<int> gFirstSignal{0};
std::atomic<int> gDeadlineMs{0};
std::atomic<bool> gStopping{false};
sem_t gSignalled;
// Never destroyed at exit: a joinable thread object would end the process with std::terminate.
std::thread* gDeadlineThread = nullptr;
std::mutex gDeadlineMutex;
std::condition_variable gDeadlineChanged;

// Async-signal-safe: input back, then the signal's own default action.
[[noreturn]] void endNow(int signal) {
  InputSafetyHooks::disableTap();
  reraiseWithDefaultAction(signal);
  ::_exit(128 + signal);
}

void onSignal(int signal) {
  const int saved = errno;
  const bool repeated = gSignalCount.fetch_add(1) > 0;
  if (repeated) endNow(signal);
  gFirstSignal.store(signal);
  InputSafetyHooks::disableTap();
  const unsigned char byte = static_cast<unsigned char>(signal);
  if (gWriteFd >= 0) {
    // A full pipe already holds a pending termination; dropping this byte is fine.
    [[maybe_unused]] const ssize_t written = ::write(gWriteFd, &byte, 1);
  }
  ::sem_post(&gSignalled);
  errno = saved;
}

void waitForDeadline() {
  for (;;) {
    while (::sem_wait(&gSignalled) != 0 && errno == EINTR) {
    }
    if (gStopping.load()) return;
    std::unique_lock lock(gDeadlineMutex);
    // Not stopped by uninstall within the deadline (or, with none set, until one is): the main
    // loop is not ending the process.
    for (;;) {
      const int ms = gDeadlineMs.load();
      const auto stopped = [] { return gStopping.load(); };
      if (ms <= 0) {
        gDeadlineChanged.wait(lock, [&] { return stopped() || gDeadlineMs.load() > 0; });
        if (stopped()) return;
        continue;
      }
      if (gDeadlineChanged.wait_for(lock, std::chrono::milliseconds(ms), stopped)) return;
      endNow(gFirstSignal.load());
    }
  }
}

}  // namespace

void setDeadline(double seconds) {
  {
    std::lock_guard lock(gDeadlineMutex);
    gDeadlineMs.store(seconds > 0 ? std::max(1, int(seconds * 1000)) : 0);
  }
  gDeadlineChanged.notify_all();
}

void reraiseWithDefaultAction(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
}

bool install(std::function<void()> restore, Reraise reraise) {
  gRestore = std::move(restore);
  gReraise = std::move(reraise);
  if (gInstalled) return true;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  gReadFd = fds[0];
  gWriteFd = fds[1];
  gSignalCount.store(0);
  gStopping.store(false);
  ::sem_init(&gSignalled, 0, 0);
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(kSignals[i], &action, &gPrevious[i]) != 0) return false;
  }
  gInstalled = true;
  gDeadlineThread = new std::thread(waitForDeadline);
  if (QCoreApplication* app = QCoreApplication::instance()) {
    gNotifier = new QSocketNotifier(gReadFd, QSocketNotifier::Read, app);
    QObject::connect(gNotifier, &QSocketNotifier::activated, gNotifier, [] { handlePending(); });
  }
  return true;
}

void uninstall() {
  if (!gInstalled) return;
  for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &gPrevious[i], nullptr);
  delete gNotifier;
  gNotifier = nullptr;
  const int writeFd = gWriteFd;
  gWriteFd = -1;
  ::close(writeFd);
  ::close(gReadFd);
  gReadFd = -1;
  {
    std::lock_guard lock(gDeadlineMutex);
    gStopping.store(true);
  }
  gDeadlineChanged.notify_all();
  ::sem_post(&gSignalled);
  gDeadlineThread->join();
  delete gDeadlineThread;
  gDeadlineThread = nullptr;
  ::sem_destroy(&gSignalled);
  gDeadlineMs.store(0);
  gRestore = {};
  gReraise = {};
  gEnding = {};
  gSignalCount.store(0);
  gInstalled = false;
}

void setEnding(Reraise ending) {
  gEnding = std::move(ending);
}

bool ending() {
  return gSignalCount.load() > 0;
}

int readFd() {
  return gReadFd;
}

void handlePending() {
  if (gReadFd < 0) return;
  unsigned char byte = 0;
  while (::read(gReadFd, &byte, 1) == 1) {
    if (gRestore) gRestore();
    if (gReraise)
      gReraise(int(byte));
    else if (gEnding)
      gEnding(int(byte));
    else
      reraiseWithDefaultAction(int(byte));
  }
}

}  // namespace corvane::TerminationSignalRelay
