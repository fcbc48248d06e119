// The KWin adapter against a real headless KWin (Wayland, with Xwayland): the test starts
// KWin once for the suite, with a Qt window program on Wayland and one on Xwayland.
#include "compositors/CompositorChecks.h"
#include "platform/linux/LinuxDockNotifier.h"
#include "platform/linux/wayland/KWinSession.h"

#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QDBusReply>
#include <QElapsedTimer>

using namespace corvane;
using namespace corvane::test;

namespace {

constexpr double kTimeout = kCompositorTimeout;
CompositorScene* gScene = nullptr;

class KWinWindows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gScene = new CompositorScene;
    gScene->desktop = CompositorTestDesktop::start({CompositorTestDesktop::Kind::kwin}, &gScene->error);
    if (!gScene->desktop) return;
    KWinSession::Options options;
    options.bus = gScene->desktop->bus();
    options.callTimeout = kTimeout;
    auto session = std::make_unique<KWinSession>(options);
    session->start();
    gScene->session = std::move(session);
    gScene->launchClients();
  }
  static void TearDownTestSuite() {
    delete gScene;
    gScene = nullptr;
  }

  void SetUp() override {
    if (!gScene->desktop) GTEST_SKIP() << "KWin could not start here: " << gScene->error.toStdString();
    ASSERT_TRUE(gScene->waitUntil([] { return gScene->session->isConnected(); }))
        << "the script never reported: " << gScene->desktop->log().toStdString();
    ASSERT_TRUE(gScene->wayland->isRunning());
    ASSERT_TRUE(gScene->x11->isRunning());
  }

  static KWinSession& session() { return static_cast<KWinSession&>(*gScene->session); }
  static int32_t waylandPid() { return gScene->waylandPid(); }
  static bool waitUntil(const std::function<bool()>& condition, double seconds = kTimeout) {
    return gScene->waitUntil(condition, seconds);
  }
};

TEST_F(KWinWindows, ListsWaylandAndX11WindowsWithOwnersAndFramesAndReordersThemOnActivation) {
  checkListsWindowsAndReordersThemOnActivation(*gScene);
}

TEST_F(KWinWindows, MovesAndResizesWaylandAndX11WindowsWithinOneRequest) {
  checkMovesAndResizesWindows(*gScene);
}

TEST_F(KWinWindows, ActivationMakesTheOwnerFrontmostNamedByItsDesktopEntry) {
  checkActivationMakesTheOwnerFrontmost(*gScene);
}

TEST_F(KWinWindows, ReportsTheWorkAreaOfItsScreen) {
  // The headless KWin has no panel.
  checkReportsTheWorkArea(*gScene, QRect(0, 0, 1280, 800));
}

TEST_F(KWinWindows, TheProgramsWindowsGoThroughXwayland) {
  checkTheProgramsWindowsGoThroughXwayland(*gScene);
}

TEST_F(KWinWindows, FollowsThePointerAndFindsTheWindowUnderIt) {
  checkFollowsThePointer(*gScene, [](QPoint to) { return gScene->desktop->movePointer(to); });
}

TEST_F(KWinWindows, LocatesEventsDuringADragAndWhileMotionIsHeld) {
  PointerDriver pointer;
  pointer.moveBy = [](QPoint offset) { return gScene->desktop->movePointerBy(offset); };
  pointer.button = [](int button, bool down) { return gScene->desktop->pointerButton(button, down); };
  checkLocatesEventsDuringADragAndWhileMotionIsHeld(*gScene, pointer);
}

TEST_F(KWinWindows, ClosedWindowsLeaveTheListAndRefuseRequests) {
  checkClosedWindowsLeaveTheList(*gScene);
}

// KWin 6 lists the windows it does not manage (override-redirect X11 windows, as the program's own
// overlays are) along with the others; they are no application's windows to snap, raise or name.
TEST_F(KWinWindows, ListsNoWindowThatKWinDoesNotManage) {
  const QString title = QStringLiteral("Unmanaged X11 window");
  const QRect frame(600, 500, 200, 120);
  ASSERT_TRUE(gScene->x11->openOverlay(QStringLiteral("unmanaged-x"), title, frame));
  // KWin takes X11 windows in the order they were mapped: once the later one is listed, KWin has seen
  // the override-redirect one too.
  const auto later = gScene->open(*gScene->x11, "after-unmanaged-x", "Managed after the unmanaged one");
  ASSERT_TRUE(later) << gScene->describe();
  // KWin may give it no caption: it is known by its owner and its frame, which has no decoration.
  for (const ManagedWindow& w : session().snapshot()->windows)
    EXPECT_FALSE(w.title == title || (w.pid == gScene->x11Pid() && w.frameRect == frame)) << gScene->describe();
  EXPECT_TRUE(gScene->x11->close(QStringLiteral("unmanaged-x")));
  EXPECT_TRUE(gScene->x11->close(QStringLiteral("after-unmanaged-x")));
}

// The system actions run KWin's own global shortcuts by their names (LinuxDockNotifier): the names
// and the call are KWin's, in each generation.
TEST_F(KWinWindows, RunsKWinsGlobalShortcutsByName) {
  auto showingDesktop = [] {
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/KWin"),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << QStringLiteral("org.kde.KWin") << QStringLiteral("showingDesktop");
    const QDBusReply<QDBusVariant> reply = gScene->desktop->bus().call(call, QDBus::Block, 5000);
    return reply.isValid() && reply.value().variant().toBool();
  };
  LinuxDockNotifier notifier(gScene->desktop->bus());
  ASSERT_TRUE(notifier.isAvailable());
  // Overview and ExposeClass are its effects' shortcuts, registered only while those effects are loaded
  // (this test desktop's KWin 6 loads neither); Show Desktop is KWin's own in every generation.
  QDBusMessage names = QDBusMessage::createMethodCall(QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/component/kwin"),
                                                      QStringLiteral("org.kde.kglobalaccel.Component"),
                                                      QStringLiteral("shortcutNames"));
  const QDBusReply<QStringList> known = gScene->desktop->bus().call(names, QDBus::Block, 5000);
  ASSERT_TRUE(known.isValid()) << known.error().message().toStdString();
  EXPECT_TRUE(known.value().contains(QStringLiteral("Show Desktop"))) << known.value().join(QLatin1Char(',')).toStdString();

  ASSERT_FALSE(showingDesktop());
  for (const bool showing : {true, false}) {
    notifier.send(QStringLiteral("kwin"), QStringLiteral("Show Desktop"));
    EXPECT_TRUE(waitUntil([&] { return showingDesktop() == showing; })) << "showing the desktop: " << showing;
  }
}

TEST_F(KWinWindows, TakesReportsFromKWinOnly) {
  const auto before = session().snapshot();
  QDBusConnection other = gScene->desktop->otherConnection();
  ASSERT_TRUE(other.isConnected());
  QDBusMessage call = QDBusMessage::createMethodCall(gScene->desktop->bus().baseService(), session().objectPath(),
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
  options.bus = gScene->desktop->bus();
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
  // The tabs name the KWin that refused it: a later one may have changed its interface again.
  EXPECT_TRUE(broken.limitation().startsWith(
      QStringLiteral("KWin %1 ").arg(gScene->desktop->compositorVersion().majorVersion())))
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
    const QDBusReply<bool> reply = gScene->desktop->bus().call(call, QDBus::Block, 5000);
    return reply.isValid() && reply.value();
  };
  KWinSession::Options options;
  options.bus = gScene->desktop->bus();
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

  // The platform's session is never destroyed: quitting unloads its script.
  options.scriptName = QStringLiteral("corvane-quitting");
  KWinSession lasting(options);
  lasting.start();
  ASSERT_TRUE(waitUntil([&] { return lasting.isConnected(); }));
  EXPECT_TRUE(isLoaded(options.scriptName));
  ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
  EXPECT_FALSE(isLoaded(options.scriptName));
  EXPECT_FALSE(lasting.isAvailable());
  // Quitting stopped the suite's session too: it starts again for the tests after this one.
  session().start();
  EXPECT_TRUE(waitUntil([] { return session().isConnected(); }));
}

}  // namespace
