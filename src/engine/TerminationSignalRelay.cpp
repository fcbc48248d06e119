#include "engine/TerminationSignalRelay.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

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

void onSignal(int signal) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  if (gWriteFd >= 0) {
    // A full pipe already holds a pending termination; dropping this byte is fine.
    [[maybe_unused]] const ssize_t written = ::write(gWriteFd, &byte, 1);
  }
  errno = saved;
}

}  // namespace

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
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(kSignals[i], &action, &gPrevious[i]) != 0) return false;
  }
  gInstalled = true;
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
  gRestore = {};
  gReraise = {};
  gEnding = {};
  gInstalled = false;
}

void setEnding(Reraise ending) {
  gEnding = std::move(ending);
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
