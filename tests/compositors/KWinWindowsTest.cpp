// The KWin adapter against a real headless KWin (Wayland, with Xwayland): the test starts
// KWin once for the suite, with a Qt window program on Wayland and one on Xwayland.
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/wayland/CompositorAccessibilityService.h"
#include "platform/linux/wayland/CompositorWindowList.h"
#include "platform/linux/wayland/KWinSession.h"
#include "support/KWinTestDesktop.h"
#include "support/TestWindowClient.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace corvane;
using namespace corvane::test;

namespace {

constexpr double kTimeout = 10.0;  // seconds: generous, for a loaded machine

struct Desktop {
  std::unique_ptr<KWinTestDesktop> kwin;
  std::unique_ptr<KWinSession> session;
  std::unique_ptr<TestWindowClient> wayland;
  std::unique_ptr<TestWindowClient> x11;
  QString error;
};

Desktop* gDesktop = nullptr;

class KWinWindows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gDesktop = new Desktop;
    gDesktop->kwin = KWinTestDesktop::start(&gDesktop->error);
    if (!gDesktop->kwin) return;
    KWinSession::Options options;
    options.bus = gDesktop->kwin->bus();
    options.callTimeout = kTimeout;
    gDesktop->session = std::make_unique<KWinSession>(options);
    gDesktop->session->start();
    gDesktop->wayland = std::make_unique<TestWindowClient>(gDesktop->kwin->waylandClientEnvironment());
    gDesktop->x11 = std::make_unique<TestWindowClient>(gDesktop->kwin->x11ClientEnvironment());
  }
  static void TearDownTestSuite() {
    delete gDesktop;
    gDesktop = nullptr;
  }

  void SetUp() override {
    if (!gDesktop->kwin) GTEST_SKIP() << "KWin could not start here: " << gDesktop->error.toStdString();
    ASSERT_TRUE(waitUntil([] { return session().isConnected(); }))
        << "the script never reported: " << gDesktop->kwin->log().toStdString();
    ASSERT_TRUE(gDesktop->wayland->isRunning());
    ASSERT_TRUE(gDesktop->x11->isRunning());
  }

  static KWinSession& session() { return *gDesktop->session; }
  static int32_t waylandPid() { return int32_t(gDesktop->wayland->pid()); }
  static int32_t x11Pid() { return int32_t(gDesktop->x11->pid()); }

  // Runs the event loop (signals queued to this thread are part of what tests wait for)
  // until the condition holds, waking whenever the session learns something.
  static bool waitUntil(const std::function<bool()>& condition, double seconds = kTimeout) {
    const auto deadline = CompositorSession::deadlineAfter(seconds);
    for (;;) {
      const uint64_t seen = session().changeCount();
      QCoreApplication::processEvents();
      if (condition()) return true;
      const auto now = CompositorSession::Clock::now();
      if (now >= deadline) return false;
      session().waitForChange(seen, std::min(deadline, now + std::chrono::milliseconds(50)));
    }
  }

  // The listed window with this title, once it is on screen.
  static std::optional<ManagedWindow> waitForWindow(const QString& title) {
    std::optional<ManagedWindow> found;
    waitUntil([&] {
      const auto s = session().snapshot();
      for (const ManagedWindow& w : s->windows)
        if (w.title == title && w.onScreen && !w.frameRect.isEmpty()) found = w;
      return found.has_value();
    });
    return found;
  }

  static std::optional<ManagedWindow> open(TestWindowClient& client, const QString& id, const QString& title) {
    if (!client.open(id, title, QRect(100, 100, 320, 200))) return std::nullopt;
    return waitForWindow(title);
  }

  static std::string describe() {
    std::string text;
    for (const ManagedWindow& w : session().snapshot()->windows)
      text += QStringLiteral("[%1 pid %2 \"%3\" %4,%5 %6x%7%8] ")
                  .arg(w.client)
                  .arg(w.pid)
                  .arg(w.title)
                  .arg(w.frameRect.x())
                  .arg(w.frameRect.y())
                  .arg(w.frameRect.width())
                  .arg(w.frameRect.height())
                  .arg(w.onScreen ? "" : " hidden")
                  .toStdString();
    return text;
  }

  static qsizetype indexOf(uint32_t client) {
    std::vector<WindowInfo> windows;
    CompositorWindowList(session()).copyOnScreenWindows(windows);
    for (size_t i = 0; i < windows.size(); ++i)
      if (windows[i].windowId == client) return qsizetype(i);
    return -1;
  }
};

TEST_F(KWinWindows, ListsWaylandAndX11WindowsWithOwnersAndFramesAndReordersThemOnActivation) {
  const auto wayland = open(*gDesktop->wayland, "list-w", "Listed Wayland window");
  ASSERT_TRUE(wayland) << describe();
  const auto x11 = open(*gDesktop->x11, "list-x", "Listed X11 window");
  ASSERT_TRUE(x11) << describe();
  EXPECT_EQ(wayland->pid, waylandPid());
  EXPECT_EQ(x11->pid, x11Pid());
  // Decorations included: the frame is at least the client's size.
  for (const ManagedWindow& w : {*wayland, *x11}) {
    EXPECT_GE(w.frameRect.width(), 320) << w.title.toStdString();
    EXPECT_GE(w.frameRect.height(), 200) << w.title.toStdString();
  }

  CompositorWindowList list(session());
  EXPECT_TRUE(list.screenCaptureAccess());
  EXPECT_EQ(list.limitation(), QString());
  ASSERT_TRUE(waitUntil([&] { return indexOf(x11->client) >= 0 && indexOf(x11->client) < indexOf(wayland->client); }))
      << "the newer window should be in front: " << describe();

  CompositorAccessibilityService windows(session());
  ASSERT_TRUE(windows.raise({waylandPid(), wayland->client}, kTimeout)) << describe();
  EXPECT_TRUE(waitUntil([&] { return indexOf(wayland->client) < indexOf(x11->client); }))
      << "activation should bring the window forward: " << describe();
  EXPECT_EQ(session().snapshot()->active, wayland->client);

  const std::optional<QList<AccessibilityElement>> own = windows.windows(x11Pid(), 0.1);
  ASSERT_TRUE(own);
  EXPECT_TRUE(own->contains(AccessibilityElement{x11Pid(), x11->client}));
  EXPECT_EQ(windows.title({x11Pid(), x11->client}, 0.1), QStringLiteral("Listed X11 window"));
  // An element that names another process's window is not that window.
  EXPECT_EQ(windows.title({waylandPid(), x11->client}, 0.1), std::nullopt);
}

TEST_F(KWinWindows, MovesAndResizesWaylandAndX11WindowsWithinOneRequest) {
  const auto wayland = open(*gDesktop->wayland, "move-w", "Moved Wayland window");
  const auto x11 = open(*gDesktop->x11, "move-x", "Moved X11 window");
  ASSERT_TRUE(wayland && x11) << describe();
  CompositorAccessibilityService windows(session());
  for (const auto& [element, corner, size] :
       {std::tuple{AccessibilityElement{waylandPid(), wayland->client}, QPointF(300, 210), QSizeF(500, 340)},
        std::tuple{AccessibilityElement{x11Pid(), x11->client}, QPointF(420, 180), QSizeF(460, 300)}}) {
    SCOPED_TRACE(windows.title(element, 0.1).value_or(QString()).toStdString());
    const uint64_t requests = session().requestsSent();
    ASSERT_TRUE(windows.setPosition(element, corner, kTimeout)) << describe();
    EXPECT_EQ(windows.position(element, 0.1), corner);
    EXPECT_EQ(session().requestsSent(), requests + 1) << "the move should take one request";
    ASSERT_TRUE(windows.setSize(element, size, kTimeout)) << describe();
    EXPECT_EQ(windows.size(element, 0.1), size);
    EXPECT_EQ(windows.position(element, 0.1), corner);
  }
  // Sizes that cannot be a window's are refused without asking.
  const uint64_t requests = session().requestsSent();
  EXPECT_FALSE(windows.setSize({waylandPid(), wayland->client}, QSizeF(0, 100), kTimeout));
  EXPECT_FALSE(windows.setPosition({waylandPid(), wayland->client}, QPointF(qInf(), 0), kTimeout));
  EXPECT_EQ(session().requestsSent(), requests);
}

TEST_F(KWinWindows, ActivationMakesTheOwnerFrontmostNamedByItsDesktopEntry) {
  const auto wayland = open(*gDesktop->wayland, "act-w", "Activated Wayland window");
  const auto x11 = open(*gDesktop->x11, "act-x", "Activated X11 window");
  ASSERT_TRUE(wayland && x11) << describe();
  QTemporaryDir applications;
  QFile entry(applications.filePath(QStringLiteral("com.corvane.TestWindows.desktop")));
  ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
  entry.write("[Desktop Entry]\nType=Application\nName=Corvane Test Windows\nExec=" +
              QFile::encodeName(TestWindowClient::defaultProgram()) + "\n");
  entry.close();
  LinuxWorkspace workspace(QStringLiteral("/proc"), &session(), {applications.path()});
  std::vector<std::optional<RunningApplication>> activated;
  QObject::connect(&workspace, &Workspace::applicationActivated,
                   [&](const std::optional<RunningApplication>& app) { activated.push_back(app); });

  // The X11 window, opened last, is active already: the Wayland one comes forward first.
  for (const auto& [pid, client] : {std::pair{waylandPid(), wayland->client}, std::pair{x11Pid(), x11->client}}) {
    SCOPED_TRACE(pid);
    activated.clear();
    ASSERT_TRUE(workspace.activate(pid, false));
    ASSERT_TRUE(waitUntil([&] { return !activated.empty() && activated.back() && activated.back()->pid == pid; }))
        << describe();
    const auto app = activated.back();
    ASSERT_TRUE(app);
    EXPECT_EQ(app->pid, pid);
    EXPECT_EQ(app->bundleIdentifier, QStringLiteral("com.corvane.TestWindows"));
    EXPECT_EQ(workspace.frontmostApplication()->pid, pid);
    EXPECT_EQ(session().snapshot()->active, client);
  }
}

TEST_F(KWinWindows, FollowsThePointerAndFindsTheWindowUnderIt) {
  const auto wayland = open(*gDesktop->wayland, "ptr-w", "Pointed-at Wayland window");
  ASSERT_TRUE(wayland) << describe();
  CompositorAccessibilityService windows(session());
  const AccessibilityElement element{waylandPid(), wayland->client};
  ASSERT_TRUE(windows.raise(element, kTimeout));
  const QRect frame = session().snapshot()->find(wayland->client)->frameRect;
  for (const QPoint to : {frame.center(), frame.topLeft() + QPoint(10, 40)}) {
    ASSERT_TRUE(gDesktop->kwin->movePointer(to)) << "KWin refused the fake pointer";
    ASSERT_TRUE(waitUntil([&] { return session().pointerPosition() == QPointF(to); }))
        << "pointer at " << (session().pointerPosition() ? session().pointerPosition()->x() : -1);
    EXPECT_EQ(windows.elementAtPoint(QPointF(to), 0.1), element) << describe();
  }
  // Outside every window there is none.
  ASSERT_TRUE(gDesktop->kwin->movePointer(QPoint(1275, 795)));
  ASSERT_TRUE(waitUntil([&] { return session().pointerPosition() == QPointF(1275, 795); }));
  EXPECT_EQ(windows.elementAtPoint(QPointF(1275, 795), 0.1), std::nullopt) << describe();
}

TEST_F(KWinWindows, ClosedWindowsLeaveTheListAndRefuseRequests) {
  const auto wayland = open(*gDesktop->wayland, "gone-w", "Closed Wayland window");
  const auto x11 = open(*gDesktop->x11, "gone-x", "Closed X11 window");
  ASSERT_TRUE(wayland && x11) << describe();
  CompositorAccessibilityService windows(session());
  ASSERT_TRUE(gDesktop->wayland->close(QStringLiteral("gone-w")));
  ASSERT_TRUE(gDesktop->x11->close(QStringLiteral("gone-x")));
  EXPECT_TRUE(waitUntil([&] {
    const auto s = session().snapshot();
    return !s->find(wayland->client) && !s->find(x11->client);
  })) << describe();
  const uint64_t requests = session().requestsSent();
  EXPECT_FALSE(windows.setPosition({waylandPid(), wayland->client}, QPointF(10, 10), kTimeout));
  EXPECT_FALSE(windows.raise({x11Pid(), x11->client}, kTimeout));
  EXPECT_EQ(session().requestsSent(), requests);
}

TEST_F(KWinWindows, TakesReportsFromKWinOnly) {
  const auto before = session().snapshot();
  QDBusConnection other = gDesktop->kwin->otherConnection();
  ASSERT_TRUE(other.isConnected());
  QDBusMessage call = QDBusMessage::createMethodCall(gDesktop->kwin->bus().baseService(), session().objectPath(),
                                                     QStringLiteral("com.corvane.KWinWindows"),
                                                     QStringLiteral("Windows"));
  call << QStringLiteral(R"({"windows":[{"key":"x","pid":1,"title":"forged","x":0,"y":0,"w":9,"h":9,"shown":true}]})");
  const QDBusMessage reply = other.call(call, QDBus::Block, 5000);
  EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
  for (const ManagedWindow& w : session().snapshot()->windows) EXPECT_NE(w.title, QStringLiteral("forged"));
  EXPECT_EQ(session().snapshot()->generation >= before->generation, true);
}

TEST_F(KWinWindows, ABrokenScriptAnswersUnavailableWithinItsTimeout) {
  KWinSession::Options options;
  options.bus = gDesktop->kwin->bus();
  options.scriptName = QStringLiteral("corvane-broken");
  options.callTimeout = 2.0;
  options.scriptText = "this is not a script (";
  KWinSession broken(options);
  broken.start();
  QElapsedTimer clock;
  clock.start();
  // Until it reports, nothing is in reach and nothing waits.
  CompositorAccessibilityService windows(broken);
  EXPECT_FALSE(windows.setPosition({waylandPid(), 1}, QPointF(5, 5), kTimeout));
  EXPECT_FALSE(broken.activateApplication(waylandPid(), false));
  EXPECT_LT(clock.elapsed(), 1000);
  EXPECT_TRUE(waitUntil([&] { return broken.limitation().contains(QStringLiteral("did not run")); }, 3 * 2.0))
      << broken.limitation().toStdString();
  EXPECT_FALSE(broken.isAvailable());
  EXPECT_FALSE(CompositorWindowList(broken).screenCaptureAccess());
}

TEST_F(KWinWindows, UnloadsItsScriptWhenItStops) {
  auto isLoaded = [](const QString& name) {
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                                       QStringLiteral("org.kde.kwin.Scripting"),
                                                       QStringLiteral("isScriptLoaded"));
    call << name;
    const QDBusReply<bool> reply = gDesktop->kwin->bus().call(call, QDBus::Block, 5000);
    return reply.isValid() && reply.value();
  };
  KWinSession::Options options;
  options.bus = gDesktop->kwin->bus();
  options.scriptName = QStringLiteral("corvane-stopping");
  options.callTimeout = kTimeout;
  {
    KWinSession second(options);
    second.start();
    ASSERT_TRUE(waitUntil([&] { return second.isConnected(); }));
    EXPECT_TRUE(isLoaded(options.scriptName));
  }
  EXPECT_FALSE(isLoaded(options.scriptName));
  // The suite's own script still runs.
  EXPECT_TRUE(isLoaded(QStringLiteral("corvane-windows")));
}

}  // namespace
