#include "engine/TerminationSignalRelay.h"

#include "engine/support/SafetyFixture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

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

}  // namespace
}  // namespace corvane
