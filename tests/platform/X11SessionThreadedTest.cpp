#include "platform/linux/x11/X11AccessibilityService.h"
#include "platform/linux/x11/X11WindowList.h"
#include "support/X11TestDesktop.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <atomic>
#include <future>
#include <optional>
#include <thread>

using namespace corvane;
using namespace corvane::test;

namespace {

// One desktop and one client for every test and every repeat of the run: the stress stage
// repeats these tests many times, and starting a server each time would cost most of it.
class SharedX11Desktop : public ::testing::Environment {
 public:
  static SharedX11Desktop& instance() {
    static SharedX11Desktop* shared = [] {
      auto* environment = new SharedX11Desktop;
      ::testing::AddGlobalTestEnvironment(environment);  // gtest owns it and ends it last
      return environment;
    }();
    return *shared;
  }

  // Starts the desktop on first use; null, with the reason, when it cannot start.
  X11TestDesktop* desktop(QString* error) {
    if (!desktop_) {
      desktop_ = X11TestDesktop::start(QStringLiteral("openbox"), error);
      if (desktop_) client_ = desktop_->launchClient(QStringLiteral("TestWindows"));
    }
    return desktop_.get();
  }
  TestWindowClient* client() { return client_.get(); }

  void TearDown() override {
    client_.reset();
    desktop_.reset();
  }

 private:
  std::unique_ptr<X11TestDesktop> desktop_;
  std::unique_ptr<TestWindowClient> client_;
};

class X11SessionThreaded : public ::testing::Test {
 protected:
  void SetUp() override {
    QString error;
    desktop_ = SharedX11Desktop::instance().desktop(&error);
    ASSERT_TRUE(desktop_) << error.toStdString();
    client_ = SharedX11Desktop::instance().client();
    ASSERT_TRUE(client_ && client_->isRunning());
  }

  // Window ids differ between repeats, so a window a failed repeat left open is never reused.
  static QString uniqueId(const char* name) {
    static int next = 0;
    return QStringLiteral("%1-%2").arg(QLatin1String(name)).arg(++next);
  }

  X11TestDesktop* desktop_ = nullptr;
  TestWindowClient* client_ = nullptr;
};

// Stops the server, and lets it go on however the test ends: the other tests share it.
class StoppedServer {
 public:
  explicit StoppedServer(pid_t server) : server_(server) { ::kill(server_, SIGSTOP); }
  ~StoppedServer() { ::kill(server_, SIGCONT); }
  StoppedServer(const StoppedServer&) = delete;
  StoppedServer& operator=(const StoppedServer&) = delete;

 private:
  pid_t server_;
};

}  // namespace

// Readers on several threads take snapshots while the windows change and writers wait for
// the manager; nothing they share is touched without its lock.
TEST_F(X11SessionThreaded, ReadersAndWritersOnManyThreadsWhileWindowsChange) {
  X11Session& session = desktop_->session();
  X11AccessibilityService ax(session);
  X11WindowList list(session);
  const int32_t pid = int32_t(client_->pid());
  const QString firstId = uniqueId("first");
  const std::optional<uint32_t> first = client_->open(firstId, "First", QRect(100, 100, 300, 200));
  ASSERT_TRUE(first && desktop_->waitForWindow(*first));
  struct CloseFirst {
    TestWindowClient* client;
    QString id;
    ~CloseFirst() { client->close(id); }
  } closeFirst{client_, firstId};

  std::atomic<bool> stop{false};
  std::atomic<int> reads{0};
  std::vector<std::thread> threads;
  // A failed assertion leaves the test early: the threads end with it all the same.
  struct StopAndJoin {
    std::atomic<bool>& stop;
    std::vector<std::thread>& threads;
    ~StopAndJoin() {
      stop = true;
      for (std::thread& t : threads) t.join();
    }
  } stopAndJoin{stop, threads};
  for (int i = 0; i < 3; ++i) {
    threads.emplace_back([&] {
      std::vector<WindowInfo> windows;
      while (!stop.load()) {
        list.copyOnScreenWindows(windows);
        for (const WindowInfo& w : windows) ax.title({w.ownerPid.value_or(0), w.windowId}, 0.01);
        ax.elementAtPoint(QPointF(150, 150), 0.01);
        session.pointerPosition();
        reads.fetch_add(1);
      }
    });
  }
  threads.emplace_back([&] {
    int step = 0;
    while (!stop.load()) {
      const AccessibilityElement element{pid, *first};
      ax.setPosition(element, QPointF(50 + step % 7 * 10, 60), 0.05);
      ax.raise(element, 0.05);
      ++step;
    }
  });
  for (int i = 0; i < 4; ++i) {
    const QString id = uniqueId("w");
    const std::optional<uint32_t> window = client_->open(id, id, QRect(200 + 40 * i, 150, 200, 150));
    ASSERT_TRUE(window);
    EXPECT_TRUE(desktop_->waitForWindow(*window));
    movePointer(desktop_->server().display(), QPoint(10 * i, 20 * i));
    EXPECT_TRUE(client_->close(id));
  }
  EXPECT_TRUE(desktop_->waitUntil([&] { return reads.load() > 100; }));
}

// Stopping the session ends a call that waits for the manager, and the session stops even
// while the server answers nothing at all.
TEST_F(X11SessionThreaded, StoppingEndsWaitingCallsAndAStalledServerCannotHoldItUp) {
  // A session of its own: stopping it leaves the shared one serving the other tests.
  X11Session::Options options;
  options.display = desktop_->server().display().toLocal8Bit();
  X11Session session(options);
  session.start();
  ASSERT_TRUE(desktop_->waitUntil([&] { return session.snapshot()->connected; }));
  X11AccessibilityService ax(session);
  const int32_t pid = int32_t(client_->pid());
  const QString id = uniqueId("waiting");
  const std::optional<uint32_t> window = client_->open(id, "Waiting", QRect(100, 100, 300, 200));
  ASSERT_TRUE(window && desktop_->waitForWindow(*window));
  ASSERT_TRUE(desktop_->waitUntil([&] { return session.snapshot()->find(*window) != nullptr; }));

  // The server is stopped: the session's thread waits on a reply that never comes.
  std::optional<StoppedServer> stopped;
  stopped.emplace(pid_t(desktop_->server().serverPid()));
  std::future<bool> waiting = std::async(std::launch::async, [&] {
    return ax.setPosition({pid, *window}, QPointF(5, 5), 60.0);
  });
  EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  const auto started = std::chrono::steady_clock::now();
  session.stop();
  EXPECT_EQ(waiting.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_FALSE(waiting.get());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  stopped.reset();

  // Stopped for good: every call answers at once.
  EXPECT_FALSE(session.isConnected());
  EXPECT_FALSE(ax.setPosition({pid, *window}, QPointF(5, 5), 5.0));
  EXPECT_FALSE(ax.elementAtPoint(QPointF(150, 150), 5.0));
  EXPECT_TRUE(client_->close(id));
}
