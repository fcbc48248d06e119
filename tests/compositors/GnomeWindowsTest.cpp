// The GNOME adapter against a real headless GNOME Shell (Wayland, with Xwayland) running
// Corvane's extension: the test starts the shell once for the suite, with a Qt window
// program on Wayland and one on Xwayland.
#include "compositors/CompositorChecks.h"
#include "platform/linux/wayland/GnomeSession.h"

#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QElapsedTimer>

using namespace corvane;
using namespace corvane::test;

namespace {

// Lives from SetUpTestSuite to TearDownTestSuite, so the tests share one shell, one session and
// the same two client programs. What one test changes in them, the next one finds.
CompositorScene* gGnome = nullptr;

class GnomeWindows : public ::testing::Test {
 protected:
  // The order matters: options() reads the bus of the desktop, so the desktop has to be up before
  // the session is made, and the session is started before the client programs.
  static void SetUpTestSuite() {
    gGnome = new CompositorScene;
    gGnome->desktop = CompositorTestDesktop::start({CompositorTestDesktop::Kind::gnome}, &gGnome->error);
    // The scene stays allocated with a null desktop and the error text, which SetUp turns into a
    // skip of each test.
    if (!gGnome->desktop) return;
    auto session = std::make_unique<GnomeSession>(options());
    session->start();
    // The scene holds the session under a more general type; session() casts it back, which is
    // valid as long as a GnomeSession is what gets stored here.
    gGnome->session = std::move(session);
    gGnome->launchClients();
  }
  static void TearDownTestSuite() {
    delete gGnome;
    gGnome = nullptr;
  }

  // Checks the desktop first, since the session and the clients exist only when it started. The
  // wait for the connection also covers a test that follows one which turned the extension off.
  void SetUp() override {
    if (!gGnome->desktop) GTEST_SKIP() << "GNOME Shell could not start here: " << gGnome->error.toStdString();
    ASSERT_TRUE(gGnome->waitUntil([] { return gGnome->session->isConnected(); }))
        << "the extension never answered: " << session().limitation().toStdString() << "\n"
        << gGnome->desktop->log().toStdString();
    ASSERT_TRUE(gGnome->wayland->isRunning());
    ASSERT_TRUE(gGnome->x11->isRunning());
  }

  static GnomeSession::Options options() {
    GnomeSession::Options options;
    options.bus = gGnome->desktop->bus();
    options.callTimeout = kCompositorTimeout;
    return options;
  }
  static GnomeSession& session() { return static_cast<GnomeSession&>(*gGnome->session); }

  // Blocks for up to 10 seconds and is true for any reply that is not an error. The reply's
  // content is not read, so callers wait for the session to show the change.
  static bool callExtensions(const QString& method) {
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
                                                       QStringLiteral("org.gnome.Shell.Extensions"), method);
    call << QString::fromLatin1(GnomeSession::kExtensionUuid);
    return gGnome->desktop->bus().call(call, QDBus::Block, 10000).type() == QDBusMessage::ReplyMessage;
  }
};

TEST_F(GnomeWindows, ListsWaylandAndX11WindowsWithOwnersAndFramesAndReordersThemOnActivation) {
  checkListsWindowsAndReordersThemOnActivation(*gGnome);
}

TEST_F(GnomeWindows, MovesAndResizesWaylandAndX11WindowsWithinOneRequest) {
  checkMovesAndResizesWindows(*gGnome);
}

TEST_F(GnomeWindows, ActivationMakesTheOwnerFrontmostNamedByItsDesktopEntry) {
  checkActivationMakesTheOwnerFrontmost(*gGnome);
}

TEST_F(GnomeWindows, ReportsTheWorkAreaBelowTheTopBar) {
  // The top bar takes 32 pixels, which leaves 768 of a height of 800.
  checkReportsTheWorkArea(*gGnome, QRect(0, 32, 1280, 768));
}

TEST_F(GnomeWindows, TheProgramsWindowsGoThroughXwayland) {
  checkTheProgramsWindowsGoThroughXwayland(*gGnome);
}

TEST_F(GnomeWindows, FollowsThePointerAndFindsTheWindowUnderIt) {
  // Mutter's remote-desktop API moves the pointer by offsets.
  ASSERT_TRUE(gGnome->waitUntil([] { return session().pointerPosition().has_value(); }));
  // Turns the absolute target into an offset from the last reported position: from (100, 80) to
  // (300, 200) it moves by (200, 120). Without a position it returns false and moves nothing,
  // hence the wait before the check.
  checkFollowsThePointer(*gGnome, [](QPoint to) {
    const std::optional<QPointF> now = session().pointerPosition();
    return now && gGnome->desktop->movePointerBy(to - now->toPoint());
  });
}

TEST_F(GnomeWindows, LocatesEventsDuringADragAndWhileMotionIsHeld) {
  ASSERT_TRUE(gGnome->waitUntil([] { return session().pointerPosition().has_value(); }));
  PointerDriver pointer;
  pointer.moveBy = [](QPoint offset) { return gGnome->desktop->movePointerBy(offset); };
  // Only a press is followed by the pause; a release, or a press that fails, returns at once. The
  // pause waits on a condition that never holds, so it lasts its full 0.1 s, well past the 20 ms.
  pointer.button = [](int button, bool down) {
    if (!gGnome->desktop->pointerButton(button, down)) return false;
    // Held still a moment, as a hand holds it before a drag: from Mutter 44 on, an X11 window's
    // title bar belongs to Mutter's frames client, which starts no move when the motion past its
    // drag threshold reaches it within some 20 ms of the press.
    if (down) gGnome->waitUntil([] { return false; }, 0.1);
    return true;
  };
  checkLocatesEventsDuringADragAndWhileMotionIsHeld(*gGnome, pointer);
}

TEST_F(GnomeWindows, ClosedWindowsLeaveTheListAndRefuseRequests) {
  checkClosedWindowsLeaveTheList(*gGnome);
}

// Switches the extension off for the whole shell, so it has to be on and connected again before
// the other tests can use the shared session.
TEST_F(GnomeWindows, SaysHowToTurnTheExtensionOnWhileItIsOffAndFollowsItBack) {
  ASSERT_TRUE(callExtensions(QStringLiteral("DisableExtension")));
  EXPECT_TRUE(gGnome->waitUntil([] { return !session().isConnected(); }));
  EXPECT_EQ(session().extension(), GnomeSession::Extension::disabled);
  EXPECT_TRUE(session().limitation().contains(QStringLiteral("turn on \"Corvane window access\" in the Extensions app")))
      << session().limitation().toStdString();
  // Nothing waits while it is off.
  QElapsedTimer clock;
  clock.start();
  CompositorAccessibilityService windows(session());
  // Allowed the full kCompositorTimeout, the request must still be refused at once: it and the
  // activation after it share a limit of 1000 ms.
  EXPECT_FALSE(windows.setPosition({gGnome->waylandPid(), 1}, QPointF(5, 5), kCompositorTimeout));
  EXPECT_FALSE(session().activateApplication(gGnome->waylandPid(), false));
  EXPECT_LT(clock.elapsed(), 1000);

  ASSERT_TRUE(callExtensions(QStringLiteral("EnableExtension")));
  EXPECT_TRUE(gGnome->waitUntil([] { return session().isConnected(); })) << session().limitation().toStdString();
  EXPECT_EQ(session().limitation(), QString());
}

TEST_F(GnomeWindows, AMissingExtensionAnswersUnavailableWithinItsTimeout) {
  GnomeSession::Options missingOptions = options();
  // A second session on the same bus and shell as the suite's, differing only in the extension it
  // asks for and in its shorter timeout.
  missingOptions.extensionUuid = QStringLiteral("not-installed@corvane.com");
  missingOptions.callTimeout = 2.0;
  GnomeSession missing(missingOptions);
  missing.start();
  // Waits 4 s, twice the call timeout, so that a call which uses up its 2 s is still seen to end.
  EXPECT_TRUE(gGnome->waitUntil([&] { return missing.extension() == GnomeSession::Extension::missing; }, 4.0));
  EXPECT_FALSE(missing.isAvailable());
  EXPECT_TRUE(missing.limitation().contains(QStringLiteral("not installed"))) << missing.limitation().toStdString();
  EXPECT_FALSE(CompositorWindowList(missing).screenCaptureAccess());
}

}  // namespace
