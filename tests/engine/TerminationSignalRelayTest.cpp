#include "engine/TerminationSignalRelay.h"

#include "engine/support/SafetyFixture.h"
#include "platform/InputSafetyHooks.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <string>

namespace corvane {
namespace {

class TerminationSignalRelayTest : public testing::SafetyFixture {
 public:
  ~TerminationSignalRelayTest() override { TerminationSignalRelay::uninstall(); }
};

TEST_F(TerminationSignalRelayTest, TheSignalIsHandledOnTheMainLoopRestoreFirst) {
  tap.start();
  std::vector<std::string> order;
  ASSERT_TRUE(TerminationSignalRelay::install(
      [&] {
        watchdog.restoreToNative();
        order.push_back("restore");
      },
      [&](int signal) { order.push_back(signal == SIGINT ? "reraise:INT" : "reraise:other"); }));
  ASSERT_EQ(::raise(SIGINT), 0);
  EXPECT_TRUE(order.empty()) << "the handler itself only writes to the pipe";
  EXPECT_TRUE(tap.eventTap());
  for (int turn = 0; turn < 100 && order.empty(); ++turn) QCoreApplication::processEvents();
  EXPECT_EQ(order, (std::vector<std::string>{"restore", "reraise:INT"}));
  EXPECT_FALSE(tap.eventTap());
}

TEST_F(TerminationSignalRelayTest, WithoutItsOwnReraiseTheApplicationsEndingRunsAfterTheRestore) {
  tap.start();
  std::vector<std::string> order;
  TerminationSignalRelay::setEnding(
      [&](int signal) { order.push_back(signal == SIGTERM ? "ending:TERM" : "ending:other"); });
  // Installed first by the application, then again by the watchdog with its restore.
  ASSERT_TRUE(TerminationSignalRelay::install({}));
  ASSERT_TRUE(TerminationSignalRelay::install([&] {
    watchdog.restoreToNative();
    order.push_back("restore");
  }));
  ASSERT_EQ(::raise(SIGTERM), 0);
  for (int turn = 0; turn < 100 && order.empty(); ++turn) QCoreApplication::processEvents();
  EXPECT_EQ(order, (std::vector<std::string>{"restore", "ending:TERM"}));
  EXPECT_FALSE(tap.eventTap());
}

TEST_F(TerminationSignalRelayTest, ForkedChildRestoresNativeInputThenDiesBySigterm) {
  tap.start();
  const std::shared_ptr<EventTap> installed = tap.tap;
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(report[0]);
    TerminationSignalRelay::install([&] {
      watchdog.restoreToNative();
      const char state[2] = {installed->isEnabled() ? 'E' : 'D', installed->isValid() ? 'V' : 'I'};
      [[maybe_unused]] auto n = ::write(report[1], state, 2);
    });
    [[maybe_unused]] auto n = ::write(report[1], "S", 1);
    // The main loop of the child: wait for the pipe, then let the relay act.
    pollfd fd{TerminationSignalRelay::readFd(), POLLIN, 0};
    for (;;) {
      const int ready = ::poll(&fd, 1, 5000);
      if (ready > 0)
        TerminationSignalRelay::handlePending();
      else if (ready == 0 || errno != EINTR)
        break;
    }
    ::_exit(3);  // no signal arrived
  }
  ::close(report[1]);
  char started = 0;
  ASSERT_EQ(::read(report[0], &started, 1), 1);
  ASSERT_EQ(started, 'S');
  ASSERT_EQ(::kill(child, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  char state[3] = {};
  EXPECT_EQ(::read(report[0], state, 2), 2);
  ::close(report[0]);
  EXPECT_STREQ(state, "DI") << "the tap was disabled and invalidated before the end";
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_TRUE(installed->isEnabled()) << "the parent's tap is untouched";
}

// The tap switch-off that the engine registers, as a test sees it: one byte on a pipe.
int gDisabledReport = -1;
void reportTapDisabled(void*) {
  [[maybe_unused]] auto n = ::write(gDisabledReport, "D", 1);
}

// Runs `body` in a child whose main thread hangs after it (never returning to any loop), and
// returns how the child ended and what it reported.
struct HungChild {
  int status = 0;
  std::string report;
};
template <typename Parent>
HungChild runHungChild(double deadlineSeconds, Parent parent) {
  int report[2];
  if (::pipe(report) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    gDisabledReport = report[1];
    InputSafetyHooks::setTapDisabler(reportTapDisabled, nullptr);
    TerminationSignalRelay::install([&] { [[maybe_unused]] auto n = ::write(report[1], "R", 1); });
    TerminationSignalRelay::setDeadline(deadlineSeconds);
    [[maybe_unused]] auto n = ::write(report[1], "S", 1);
    // A hung main thread: signals interrupt the wait, but nothing drains the relay. The alarm
    // ends a child that the relay failed to end, so that the test fails instead of hanging.
    ::alarm(10);
    for (int i = 0; i < 100; ++i) ::pause();
    ::_exit(3);
  }
  ::close(report[1]);
  HungChild result;
  char byte = 0;
  if (::read(report[0], &byte, 1) == 1) result.report += byte;
  parent(child, report[0], result.report);
  ::waitpid(child, &result.status, 0);
  while (::read(report[0], &byte, 1) == 1) result.report += byte;
  ::close(report[0]);
  return result;
}

TEST(TerminationSignalRelayHungTest, AHungMainThreadGetsInputBackAtOnceAndEndsAfterTheDeadline) {
  const HungChild child = runHungChild(0.2, [](pid_t pid, int, std::string&) { ::kill(pid, SIGTERM); });
  ASSERT_TRUE(WIFSIGNALED(child.status)) << "exit status " << WEXITSTATUS(child.status);
  EXPECT_EQ(WTERMSIG(child.status), SIGTERM);
  // Started, input given back by the handler, then again just before the end; the main-loop
  // restore never ran.
  EXPECT_EQ(child.report, "SDD");
}

TEST(TerminationSignalRelayHungTest, ASecondSignalEndsTheProcessFromTheHandler) {
  // No deadline: only the second signal can end the child.
  const HungChild child = runHungChild(0, [](pid_t pid, int report, std::string& seen) {
    ::kill(pid, SIGTERM);
    char byte = 0;
    // The first signal's switch-off, then the second signal.
    if (::read(report, &byte, 1) == 1) seen += byte;
    ::kill(pid, SIGINT);
  });
  ASSERT_TRUE(WIFSIGNALED(child.status)) << "exit status " << WEXITSTATUS(child.status);
  EXPECT_EQ(WTERMSIG(child.status), SIGINT);
  EXPECT_EQ(child.report, "SDD") << "each signal gave input back once";
}

}  // namespace
}  // namespace corvane
