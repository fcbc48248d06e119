#include "platform/EventPoster.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/x11/X11AccessibilityService.h"
#include "platform/linux/x11/X11WindowList.h"
#include "support/WindowManagerParams.h"
#include "support/X11TestDesktop.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>

#include <algorithm>
#include <future>
#include <thread>

using namespace corvane;
using namespace corvane::test;

namespace {

// The window's top-level ancestor (the manager's frame) as the server reports it, read on a
// connection of the test's own.
std::optional<QRect> serverFrame(const QString& display, uint32_t client) {
  const QByteArray name = display.toLocal8Bit();
  xcb_connection_t* c = xcb_connect(name.constData(), nullptr);
  std::optional<QRect> result;
  if (!xcb_connection_has_error(c)) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_window_t w = client;
    for (int depth = 0; depth < 8; ++depth) {
      xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
      if (!tree) break;
      const xcb_window_t parent = tree->parent;
      free(tree);
      if (parent == root) {
        if (auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr)) {
          result = QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
          free(g);
        }
        break;
      }
      w = parent;
    }
  }
  xcb_disconnect(c);
  return result;
}

qsizetype indexOf(const std::vector<WindowInfo>& windows, uint32_t client) {
  for (size_t i = 0; i < windows.size(); ++i)
    if (windows[i].windowId == client) return qsizetype(i);
  return -1;
}

void writeFile(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

// A connection of the test's own, made while the server answers, whose round trips give up after
// a bound: a server stalled by a stopped manager's grab fails the test instead of hanging it.
class OwnConnection {
 public:
  explicit OwnConnection(const QString& display)
      : c_(xcb_connect(display.toLocal8Bit().constData(), nullptr)) {}
  ~OwnConnection() { xcb_disconnect(c_); }
  OwnConnection(const OwnConnection&) = delete;
  OwnConnection& operator=(const OwnConnection&) = delete;

  bool ok() const { return !xcb_connection_has_error(c_); }

  // Whether a round trip completes within `timeoutMs`; its reply, when late, is dropped.
  bool answers(int timeoutMs) { return roundTrip(timeoutMs); }

  // Destroys a client's window, as the server does when its owner goes: nothing waits on the
  // (possibly frozen) window manager or the client's toolkit.
  bool destroy(uint32_t window, int timeoutMs) {
    const xcb_void_cookie_t cookie = xcb_destroy_window_checked(c_, window);
    if (!roundTrip(timeoutMs)) return false;
    // Answered by now: the check reads the error, if any, without asking the server again.
    xcb_generic_error_t* error = xcb_request_check(c_, cookie);
    free(error);
    return !error;
  }

 private:
  bool roundTrip(int timeoutMs) {
    const unsigned int sequence = xcb_get_input_focus(c_).sequence;
    xcb_flush(c_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      void* reply = nullptr;
      xcb_generic_error_t* error = nullptr;
      if (xcb_poll_for_reply(c_, sequence, &reply, &error)) {
        free(reply);
        free(error);
        return true;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !ok()) return false;
      pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
      ::poll(&fd, 1, int(left.count()));
    }
  }

  xcb_connection_t* c_;
};

// Stops the window manager for the scope (a manager that answers nothing meanwhile). A manager
// stopped after asking for a server grab, before the server served that request, takes the grab
// whenever the server gets to it and then stalls every other client for good; no question to the
// server tells such a request apart beforehand. So the manager is stopped only while it waits for
// its next event, by when it has ended every grab of its own: Xlib and xcb wait for an answer by
// polling their one connection, a main loop waits on more (GLib's poll) or in select or epoll.
class Frozen {
 public:
  Frozen(OwnConnection& server, qint64 pid) : pid_(pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (server.ok() && std::chrono::steady_clock::now() < deadline) {
      // Stopped when seen asleep in its wait; it may have woken meanwhile, so it is looked at again.
      const char now = state();
      if (now == 0) return;  // gone
      if (now != 'S' || !waitsForEvents()) {
        std::this_thread::yield();
        continue;
      }
      ::kill(pid_t(pid_), SIGSTOP);
      if (waitUntilStopped(deadline) && waitsForEvents() && server.answers(5000)) {
        frozen_ = true;
        return;
      }
      ::kill(pid_t(pid_), SIGCONT);
    }
  }
  ~Frozen() { ::kill(pid_t(pid_), SIGCONT); }
  Frozen(const Frozen&) = delete;
  Frozen& operator=(const Frozen&) = delete;

  // False when the manager was never caught waiting for events in time (it runs on then).
  bool frozen() const { return frozen_; }
  // Whether it is stopped still (nothing else let it go on).
  bool stopped() const { return state() == 'T'; }

 private:
  // The process's state letter ("S" asleep, "T" stopped), or 0 when it is gone.
  char state() const {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid_));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    // "pid (name) state ...": the name may hold spaces and parentheses.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || close + 2 >= line.size() ? 0 : line[close + 2];
  }

  bool waitUntilStopped(std::chrono::steady_clock::time_point deadline) const {
    while (std::chrono::steady_clock::now() < deadline) {
      const char now = state();
      if (now == 'T') return true;
      if (now == 0) return false;
      std::this_thread::yield();
    }
    return false;
  }

  // Whether the process, asleep or stopped, sits in a wait for events: polling more than one
  // descriptor, or in select or epoll. The kernel tells the call it is in as "number arg1 arg2 ...".
  bool waitsForEvents() const {
    QFile file(QStringLiteral("/proc/%1/syscall").arg(pid_));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QList<QByteArray> fields = file.readAll().trimmed().split(' ');
    bool ok = false;
    const long call = fields.value(0).toLong(&ok);
    if (!ok || fields.size() < 3) return false;
    const qulonglong descriptors = fields[2].toULongLong(&ok, 0);
    const std::initializer_list<long> polls = {
#ifdef SYS_poll
        SYS_poll,
#endif
        SYS_ppoll};
    const std::initializer_list<long> waits = {
#ifdef SYS_select
        SYS_select,
#endif
#ifdef SYS_epoll_wait
        SYS_epoll_wait,
#endif
#ifdef SYS_epoll_pwait2
        SYS_epoll_pwait2,
#endif
        SYS_pselect6, SYS_epoll_pwait};
    if (std::find(polls.begin(), polls.end(), call) != polls.end()) return ok && descriptors > 1;
    return std::find(waits.begin(), waits.end(), call) != waits.end();
  }

  qint64 pid_;
  bool frozen_ = false;
};

class X11WindowBackendTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    QString error;
    desktop_ = X11TestDesktop::start(QString::fromLatin1(GetParam()), &error);
    ASSERT_TRUE(desktop_) << error.toStdString();
    client_ = desktop_->launchClient(QStringLiteral("TestWindows"));
    ASSERT_TRUE(client_->isRunning());
  }

  X11Session& session() { return desktop_->session(); }
  int32_t pid() const { return int32_t(client_->pid()); }

  uint32_t open(TestWindowClient& client, const QString& id, const QString& title, const QRect& geometry) {
    const std::optional<uint32_t> window = client.open(id, title, geometry);
    EXPECT_TRUE(window) << "the test application did not open " << id.toStdString();
    if (!window) return 0;
    EXPECT_TRUE(desktop_->waitForWindow(*window))
        << "the session never listed " << id.toStdString() << ": " << desktop_->describeSnapshot();
    return *window;
  }
  uint32_t open(const QString& id, const QString& title, const QRect& geometry) {
    return open(*client_, id, title, geometry);
  }

  QRectF frameOf(uint32_t window) {
    const auto s = session().snapshot();
    const X11Window* w = s->find(window);
    return w ? QRectF(w->frameRect) : QRectF();
  }

  std::unique_ptr<X11TestDesktop> desktop_;
  std::unique_ptr<TestWindowClient> client_;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(WindowManagers, X11WindowBackendTest, windowManagers(), windowManagerName);

TEST_P(X11WindowBackendTest, ListsWindowsFrontToBackWithOwnersTitlesAndDecoratedFrames) {
  const uint32_t alpha = open("a", "Alpha window", QRect(100, 100, 300, 200));
  const uint32_t beta = open("b", "Beta window", QRect(200, 150, 300, 200));
  ASSERT_TRUE(alpha && beta);
  X11WindowList list(session());
  EXPECT_TRUE(list.screenCaptureAccess());

  std::vector<WindowInfo> windows;
  ASSERT_TRUE(desktop_->waitUntil([&] {
    return list.copyOnScreenWindows(windows) && indexOf(windows, beta) == 0 && indexOf(windows, alpha) == 1;
  })) << "the newer window should be listed first";
  for (const auto& [window, title, client] : {std::tuple{alpha, "Alpha window", QRect(100, 100, 300, 200)},
                                              std::tuple{beta, "Beta window", QRect(200, 150, 300, 200)}}) {
    const WindowInfo& info = windows[size_t(indexOf(windows, window))];
    EXPECT_EQ(info.ownerPid, pid());
    EXPECT_EQ(info.name, QString::fromLatin1(title));
    EXPECT_EQ(info.ownerName, "TestWindows");
    EXPECT_EQ(info.layer, 0);
    ASSERT_TRUE(info.bounds);
    // The frame is the manager's decorated window around the client, which sits where it asked.
    EXPECT_EQ(info.bounds, QRectF(*serverFrame(desktop_->server().display(), window)));
    EXPECT_TRUE(info.bounds->contains(QRectF(client)));
    EXPECT_GT(info.bounds->height(), client.height()) << "a title bar belongs to the frame";
  }

  // A new title reaches the list without anyone asking.
  ASSERT_TRUE(client_->setTitle("a", "Alpha renamed"));
  EXPECT_TRUE(desktop_->waitUntil([&] {
    return list.copyOnScreenWindows(windows) && indexOf(windows, alpha) >= 0 &&
           windows[size_t(indexOf(windows, alpha))].name == "Alpha renamed";
  }));

  // A closed window leaves the list.
  ASSERT_TRUE(client_->close("b"));
  EXPECT_TRUE(
      desktop_->waitUntil([&] { return list.copyOnScreenWindows(windows) && indexOf(windows, beta) < 0; }));
  EXPECT_EQ(indexOf(windows, alpha), 0);
}

TEST_P(X11WindowBackendTest, FindsTheElementAtAPointOverOverlappingWindows) {
  const uint32_t alpha = open("a", "Alpha", QRect(100, 100, 300, 200));
  const uint32_t beta = open("b", "Beta", QRect(200, 150, 300, 200));
  ASSERT_TRUE(alpha && beta);
  X11AccessibilityService ax(session());
  ASSERT_TRUE(desktop_->waitUntil([&] {
    return ax.elementAtPoint(QPointF(250, 200), 0.1) == AccessibilityElement{pid(), beta};
  }));

  const QRectF alphaFrame = frameOf(alpha);
  struct Case {
    QPointF point;
    std::optional<AccessibilityElement> expected;
    const char* what;
  };
  const Case cases[] = {
      {QPointF(250, 200), AccessibilityElement{pid(), beta}, "overlap: the window in front"},
      {QPointF(120, 130), AccessibilityElement{pid(), alpha}, "only the window behind"},
      {QPointF(alphaFrame.left() + 20, alphaFrame.top() + 2), AccessibilityElement{pid(), alpha},
       "its title bar"},
      {QPointF(1100, 700), std::nullopt, "no window"},
  };
  for (const Case& c : cases) EXPECT_EQ(ax.elementAtPoint(c.point, 0.1), c.expected) << c.what;

  // Raising the window behind changes the answer in the overlap.
  EXPECT_TRUE(ax.raise({pid(), alpha}, 5.0));
  EXPECT_EQ(ax.elementAtPoint(QPointF(250, 200), 0.1), (AccessibilityElement{pid(), alpha}));
}

TEST_P(X11WindowBackendTest, MovesAndResizesFramesExactly) {
  const uint32_t window = open("a", "Mover", QRect(100, 100, 300, 200));
  ASSERT_TRUE(window);
  X11AccessibilityService ax(session());
  const AccessibilityElement element{pid(), window};
  const QMargins extents = session().snapshot()->find(window)->extents;

  struct Step {
    std::optional<QPointF> position;
    std::optional<QSizeF> size;
    const char* what;
  };
  const QPointF clientCorner = frameOf(window).topLeft() + QPointF(extents.left(), extents.top());
  const Step steps[] = {
      {QPointF(40, 60), std::nullopt, "move"},
      {std::nullopt, QSizeF(500, 400), "resize"},
      {QPointF(0, 0), QSizeF(640, 800), "left half"},
      // Asking for the frame where the client was: a manager may take this for "no change".
      {clientCorner, std::nullopt, "the client's old corner"},
      {QPointF(700, 300), QSizeF(200, 150), "move and shrink"},
  };
  for (const Step& step : steps) {
    const QRectF before = frameOf(window);
    const QRectF expected(step.position.value_or(before.topLeft()), step.size.value_or(before.size()));
    if (step.position) {
      EXPECT_TRUE(ax.setPosition(element, *step.position, 5.0)) << step.what;
    }
    if (step.size) {
      EXPECT_TRUE(ax.setSize(element, *step.size, 5.0)) << step.what;
    }
    EXPECT_EQ(ax.position(element, 0.1), expected.topLeft()) << step.what;
    EXPECT_EQ(ax.size(element, 0.1), expected.size()) << step.what;
    EXPECT_EQ(serverFrame(desktop_->server().display(), window), expected.toRect()) << step.what;
  }
  // A frame that is already there needs nothing from the manager.
  EXPECT_TRUE(ax.setPosition(element, QPointF(700, 300), 5.0));
  // Elements that name no window of that process are refused.
  EXPECT_FALSE(ax.setPosition({pid() + 1, window}, QPointF(1, 1), 0.2));
  EXPECT_FALSE(ax.setPosition({pid(), 0}, QPointF(1, 1), 0.2));
  EXPECT_FALSE(ax.setSize(element, QSizeF(qQNaN(), 10), 0.2));
  EXPECT_FALSE(ax.position({pid() + 1, window}, 0.1));
}

TEST_P(X11WindowBackendTest, ActivatesApplicationsAndRaisesWindows) {
  const uint32_t alpha = open("a", "Alpha", QRect(100, 100, 300, 200));
  const uint32_t beta = open("b", "Beta", QRect(200, 150, 300, 200));
  auto other = desktop_->launchClient(QStringLiteral("OtherWindows"));
  const uint32_t gamma = open(*other, "c", "Gamma", QRect(600, 100, 300, 200));
  ASSERT_TRUE(alpha && beta && gamma);
  const int32_t otherPid = int32_t(other->pid());
  X11AccessibilityService ax(session());
  auto activeIs = [&](uint32_t window) { return session().snapshot()->active == window; };

  ASSERT_TRUE(ax.setFrontmost(otherPid, true, 5.0));
  EXPECT_TRUE(activeIs(gamma));
  EXPECT_TRUE(ax.setFrontmost(otherPid, true, 0.1)) << "already frontmost";
  EXPECT_FALSE(ax.setFrontmost(otherPid, false, 0.1)) << "cannot step back without another coming forward";
  EXPECT_TRUE(ax.setFrontmost(pid(), false, 0.1));
  // The other application's focused window is its front one, active or not.
  EXPECT_EQ(ax.focusedWindow(pid(), 0.1), (AccessibilityElement{pid(), beta}));
  EXPECT_EQ(ax.mainWindow(pid(), 0.1), (AccessibilityElement{pid(), beta}));

  ASSERT_TRUE(ax.setFrontmost(pid(), true, 5.0));
  EXPECT_TRUE(activeIs(beta)) << "the application's front window comes forward";
  ASSERT_TRUE(ax.setFocusedWindow(pid(), {pid(), alpha}, 5.0));
  EXPECT_TRUE(activeIs(alpha));
  EXPECT_EQ(ax.focusedWindow(pid(), 0.1), (AccessibilityElement{pid(), alpha}));
  EXPECT_FALSE(ax.setFocusedWindow(otherPid, {pid(), alpha}, 0.1)) << "a window of another process";
  ASSERT_TRUE(ax.setMain({pid(), beta}, true, 5.0));
  EXPECT_TRUE(activeIs(beta));

  // Raising brings a window forward without taking the focus.
  ASSERT_TRUE(ax.raise({otherPid, gamma}, 5.0));
  std::vector<WindowInfo> windows;
  ASSERT_TRUE(X11WindowList(session()).copyOnScreenWindows(windows));
  EXPECT_EQ(indexOf(windows, gamma), 0);
  EXPECT_TRUE(activeIs(beta));

  const auto all = ax.windows(pid(), 0.1);
  ASSERT_TRUE(all);
  EXPECT_EQ(*all, (QList<AccessibilityElement>{{pid(), beta}, {pid(), alpha}}));
  EXPECT_FALSE(ax.windows(0, 0.1));
}

TEST_P(X11WindowBackendTest, FollowsTheFrontmostApplicationByItsDesktopEntry) {
  const uint32_t alpha = open("a", "Alpha", QRect(100, 100, 300, 200));
  // Another program (a copy under another name) that only its windows' class can name.
  QTemporaryDir dir;
  const QString otherProgram = dir.filePath("corvane-other-windows");
  ASSERT_TRUE(QFile::copy(TestWindowClient::defaultProgram(), otherProgram));
  auto other = desktop_->launchClient(QStringLiteral("Other-Windows"), otherProgram);
  const uint32_t gamma = open(*other, "c", "Gamma", QRect(600, 100, 300, 200));
  ASSERT_TRUE(alpha && gamma);
  const int32_t otherPid = int32_t(other->pid());

  const QString apps = dir.filePath("applications");
  writeFile(apps + "/org.corvane.TestWindows.desktop",
            "[Desktop Entry]\nType=Application\nName=Test Windows\nExec=" +
                QFileInfo(TestWindowClient::defaultProgram()).fileName().toUtf8() + " --class TestWindows\n");
  writeFile(
      apps + "/com.example.Other.desktop",
      "[Desktop Entry]\nType=Application\nName=Other\nExec=other-launcher\nStartupWMClass=Other-Windows\n");
  X11AccessibilityService ax(session());
  ASSERT_TRUE(ax.setFrontmost(otherPid, true, 5.0));
  LinuxWorkspace workspace(QStringLiteral("/proc"), &session(), {apps});
  std::vector<std::optional<RunningApplication>> activated;
  QObject::connect(&workspace, &Workspace::applicationActivated,
                   [&](const std::optional<RunningApplication>& app) { activated.push_back(app); });

  ASSERT_TRUE(ax.setFrontmost(pid(), true, 5.0));
  ASSERT_TRUE(desktop_->waitUntil(
      [&] { return !activated.empty() && activated.back() && activated.back()->pid == pid(); }));
  EXPECT_EQ(activated.back()->bundleIdentifier, "org.corvane.TestWindows");
  EXPECT_EQ(activated.back()->localizedName, "Test Windows");
  EXPECT_EQ(workspace.frontmostApplication(), activated.back());

  // Through the workspace, as the rest of the system activates applications.
  activated.clear();
  ASSERT_TRUE(workspace.activate(otherPid, false));
  ASSERT_TRUE(desktop_->waitUntil(
      [&] { return !activated.empty() && activated.back() && activated.back()->pid == otherPid; }));
  EXPECT_EQ(activated.back()->bundleIdentifier, "com.example.Other") << "named by its windows' class";
  EXPECT_EQ(workspace.frontmostApplication()->pid, otherPid);
  EXPECT_EQ(workspace.runningApplication(otherPid)->bundleIdentifier, "com.example.Other");
  EXPECT_EQ(activated.size(), 1u) << "one change, one signal";

  // Without any matching entry the application is named after its windows' class.
  LinuxWorkspace bare(QStringLiteral("/proc"), &session(), {dir.filePath("none")});
  const auto unnamed = bare.runningApplication(otherPid);
  ASSERT_TRUE(unnamed);
  EXPECT_TRUE(unnamed->bundleIdentifier.isEmpty());
  EXPECT_EQ(unnamed->localizedName, "Other-Windows");
  EXPECT_EQ(unnamed->activationPolicy, AppActivationPolicy::regular);
  EXPECT_FALSE(bare.activate(otherPid + 100000, false)) << "a process without windows";
}

TEST_P(X11WindowBackendTest, RunningApplicationsAreTheWindowsOwnersFollowedInBatches) {
  ASSERT_TRUE(open("a", "Alpha", QRect(100, 100, 300, 200)));
  LinuxWorkspace workspace(QStringLiteral("/proc"), &session(), {});
  int batches = 0;
  std::vector<int32_t> launched, terminated;
  QObject::connect(&workspace, &Workspace::runningApplicationsChanged, [&] { ++batches; });
  QObject::connect(&workspace, &Workspace::applicationLaunched,
                   [&](const RunningApplication& app) { launched.push_back(app.pid); });
  QObject::connect(&workspace, &Workspace::applicationTerminated, [&](const RunningApplication& app) {
    EXPECT_TRUE(app.isTerminated);
    terminated.push_back(app.pid);
  });
  auto lists = [&](int32_t pid) {
    for (const RunningApplication& app : workspace.runningApplications())
      if (app.pid == pid) return true;
    return false;
  };
  // Until the first batch the list is read from /proc; from then on it follows the windows.
  ASSERT_TRUE(desktop_->waitUntil([&] { return batches == 1; }));
  EXPECT_TRUE(lists(pid()));
  EXPECT_TRUE(lists(workspace.currentProcessId()));
  EXPECT_EQ(launched, std::vector<int32_t>{pid()});

  // More windows of a known process change nothing; a new process's window adds it.
  ASSERT_TRUE(open("b", "Beta", QRect(200, 100, 300, 200)));
  auto other = desktop_->launchClient(QStringLiteral("Other"));
  const int32_t otherPid = int32_t(other->pid());
  ASSERT_TRUE(open(*other, "c", "Gamma", QRect(600, 100, 300, 200)));
  ASSERT_TRUE(desktop_->waitUntil([&] { return lists(otherPid); }));
  EXPECT_EQ(launched, (std::vector<int32_t>{pid(), otherPid}));
  EXPECT_EQ(batches, 2);

  // Its windows gone with it, it leaves the list, told once.
  other->quit();
  ASSERT_TRUE(desktop_->waitUntil([&] { return !lists(otherPid); }));
  EXPECT_EQ(terminated, std::vector<int32_t>{otherPid});
  EXPECT_EQ(batches, 3);
  EXPECT_TRUE(lists(pid()));
}

TEST_P(X11WindowBackendTest, AWindowClosingMidCallEndsTheCall) {
  const uint32_t window = open("a", "Closing", QRect(100, 100, 300, 200));
  ASSERT_TRUE(window);
  X11AccessibilityService ax(session());
  const AccessibilityElement element{pid(), window};
  OwnConnection own(desktop_->server().display());
  ASSERT_TRUE(own.ok());
  std::future<bool> moved;
  {
    // The manager does nothing while frozen, so the call waits until the window goes.
    Frozen manager(own, desktop_->server().windowManagerPid());
    ASSERT_TRUE(manager.frozen())
        << "the window manager was never stopped while waiting for events (as /proc/PID/syscall tells)";
    const auto started = std::chrono::steady_clock::now();
    moved = std::async(std::launch::async, [&] { return ax.setPosition(element, QPointF(10, 10), 30.0); });
    ASSERT_EQ(moved.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
        << "the call ended at once, answering " << moved.get() << ", with the manager "
        << (manager.stopped() ? "stopped" : "running");
    ASSERT_TRUE(own.destroy(window, 10000)) << "the server did not answer";
    ASSERT_EQ(moved.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_FALSE(moved.get());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  }
  EXPECT_FALSE(ax.position(element, 0.1));
  EXPECT_FALSE(ax.title(element, 0.1));
  EXPECT_FALSE(ax.raise(element, 0.5));
  EXPECT_FALSE(ax.setSize(element, QSizeF(100, 100), 0.5));
}

TEST_P(X11WindowBackendTest, AnswersAtOnceWhileTheServerIsGoneAndReconnects) {
  const uint32_t window = open("a", "Before", QRect(100, 100, 300, 200));
  ASSERT_TRUE(window);
  X11AccessibilityService ax(session());
  X11WindowList list(session());
  LinuxWorkspace workspace(QStringLiteral("/proc"), &session(), {});
  ASSERT_TRUE(desktop_->waitUntil(
      [&] { return workspace.frontmostApplication() && workspace.frontmostApplication()->pid == pid(); }));

  desktop_->server().stopServer();
  ASSERT_TRUE(desktop_->waitUntil([&] { return !session().isConnected(); }));
  // Each call may wait this long; one that waited for the dead server would use it all.
  constexpr double kPatience = 30.0;
  const auto started = std::chrono::steady_clock::now();
  std::vector<WindowInfo> windows(2);
  EXPECT_FALSE(list.screenCaptureAccess());
  EXPECT_FALSE(list.copyOnScreenWindows(windows));
  EXPECT_TRUE(windows.empty());
  EXPECT_FALSE(ax.elementAtPoint(QPointF(150, 150), kPatience));
  EXPECT_FALSE(ax.position({pid(), window}, kPatience));
  EXPECT_FALSE(ax.setPosition({pid(), window}, QPointF(1, 1), kPatience));
  EXPECT_FALSE(ax.setFrontmost(pid(), true, kPatience));
  EXPECT_FALSE(ax.windows(pid(), kPatience));
  EXPECT_FALSE(session().pointerPosition());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::duration<double>(kPatience))
      << "no call waits for a dead server";
  EXPECT_TRUE(desktop_->waitUntil([&] { return !workspace.frontmostApplication(); }));

  QString error;
  ASSERT_TRUE(desktop_->server().restartServer(&error)) << error.toStdString();
  ASSERT_TRUE(desktop_->waitUntil([&] { return session().snapshot()->connected; }, 20000));
  auto again = desktop_->launchClient(QStringLiteral("TestWindows"));
  const uint32_t after = open(*again, "b", "After", QRect(300, 300, 200, 100));
  ASSERT_TRUE(after);
  EXPECT_TRUE(list.copyOnScreenWindows(windows));
  EXPECT_GE(indexOf(windows, after), 0);
  EXPECT_TRUE(ax.setPosition({int32_t(again->pid()), after}, QPointF(20, 30), 5.0));
}

TEST_P(X11WindowBackendTest, KnowsWhereThePointerIs) {
  // The production platform's poster and taps read the pointer through their own session
  // on $DISPLAY, from the input thread as well as the main one.
  const QByteArray display = qgetenv("DISPLAY");
  qputenv("DISPLAY", desktop_->server().display().toLocal8Bit());
  auto platform = std::make_unique<LinuxPlatform>();
  const EventPoster& poster = platform->eventPoster();
  if (display.isEmpty())
    qunsetenv("DISPLAY");
  else
    qputenv("DISPLAY", display);
  ASSERT_TRUE(desktop_->waitUntil([&] { return platform->x11().isConnected(); }, 20000));

  for (const QPoint to : {QPoint(321, 222), QPoint(5, 790), QPoint(1279, 0)}) {
    ASSERT_TRUE(movePointer(desktop_->server().display(), to));
    EXPECT_TRUE(desktop_->waitUntil([&] { return session().pointerPosition() == QPointF(to); }))
        << to.x() << "," << to.y();
    EXPECT_TRUE(desktop_->waitUntil([&] {
      return std::async(std::launch::async, [&] { return poster.pointerLocation(); }).get() == QPointF(to);
    })) << "the poster, off the main thread, at "
        << to.x() << "," << to.y();
    EXPECT_EQ(poster.pointerLocation(), QPointF(to));
  }
}

// A window manager moving a window, or an application holding a press, grabs the pointer: the
// position still follows every move.
TEST_P(X11WindowBackendTest, KnowsWhereThePointerIsWhileAnotherClientGrabsIt) {
  const QByteArray name = desktop_->server().display().toLocal8Bit();
  xcb_connection_t* grabber = xcb_connect(name.constData(), nullptr);
  ASSERT_FALSE(xcb_connection_has_error(grabber));
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(grabber)).data->root;
  ASSERT_TRUE(movePointer(desktop_->server().display(), QPoint(100, 100)));
  ASSERT_TRUE(desktop_->waitUntil([&] { return session().pointerPosition() == QPointF(100, 100); }));
  xcb_grab_pointer_reply_t* grab = xcb_grab_pointer_reply(
      grabber,
      xcb_grab_pointer(grabber, 0, root, XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_BUTTON_RELEASE,
                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
      nullptr);
  ASSERT_TRUE(grab);
  EXPECT_EQ(grab->status, XCB_GRAB_STATUS_SUCCESS);
  free(grab);
  for (const QPoint to : {QPoint(140, 100), QPoint(180, 130), QPoint(5, 300)}) {
    ASSERT_TRUE(movePointer(desktop_->server().display(), to));
    EXPECT_TRUE(desktop_->waitUntil([&] { return session().pointerPosition() == QPointF(to); }, 5000))
        << to.x() << "," << to.y();
  }
  xcb_disconnect(grabber);
}

TEST_P(X11WindowBackendTest, EventPathReadsNeverAskTheServer) {
  const uint32_t window = open("a", "Cached", QRect(100, 100, 300, 200));
  ASSERT_TRUE(window);
  X11AccessibilityService ax(session());
  X11WindowList list(session());
  LinuxWorkspace workspace(QStringLiteral("/proc"), &session(), {});
  ASSERT_TRUE(desktop_->waitUntil([&] { return workspace.frontmostApplication().has_value(); }));
  std::vector<WindowInfo> windows;
  const uint64_t before = session().tasksQueued();
  for (int i = 0; i < 1000; ++i) {
    list.copyOnScreenWindows(windows);
    ax.elementAtPoint(QPointF(150, 150), 0.05);
    ax.focusedWindow(pid(), 0.05);
    ax.position({pid(), window}, 0.05);
    ax.title({pid(), window}, 0.05);
    session().pointerPosition();
    workspace.frontmostApplication();
    workspace.runningApplication(pid());
  }
  EXPECT_EQ(session().tasksQueued(), before);
  EXPECT_EQ(workspace.frontmostApplication()->pid, pid());
}

TEST(X11Session, WithoutAServerAnswersUnavailableAtOnce) {
  X11Session::Options options;
  options.display = ":65000";  // no server there
  X11Session session(options);
  session.start();
  X11AccessibilityService ax(session);
  X11WindowList list(session);
  std::vector<WindowInfo> windows;
  EXPECT_FALSE(list.screenCaptureAccess());
  EXPECT_FALSE(list.copyOnScreenWindows(windows));
  EXPECT_FALSE(ax.setPosition({1, 2}, QPointF(1, 1), 5.0));
  EXPECT_FALSE(ax.windows(1, 5.0));
  EXPECT_FALSE(session.activateApplication(1, true));
  EXPECT_FALSE(
      session.call<int>(X11Session::deadlineAfter(5.0), [](X11Connection&) { return std::optional(1); }));
}
