// Installing and turning on Corvane's GNOME Shell extension for the user, against a real
// headless GNOME Shell that starts without it. The shell reads its extensions folder
// only when it starts, so the install is followed by a new login (the shell started again in
// the same home), after which the extension must run without anything else being done.
#include "compositors/CompositorFixture.h"
#include "platform/linux/wayland/GnomeExtensionInstaller.h"
#include "platform/linux/wayland/GnomeExtensionVariant.h"
#include "platform/linux/wayland/GnomeSession.h"

#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QFile>
#include <QProcess>

using namespace corvane;
using namespace corvane::test;

namespace {

// Runs the extension installer against one GNOME Shell shared by the suite and checks the
// installer's messages, the shell's settings and the state the session reports. The fixture starts
// the desktop and a session on its bus; each test builds its own installer from both and waits for
// the session to see the result. The tests depend on their order: the first installs the
// extension, and the later ones begin by waiting for it to be connected. No window programs are
// launched, so the scene's client helpers, such as the process ids, must not be used here.
CompositorScene* gSetupScene = nullptr;

class GnomeExtensionSetup : public ::testing::Test {
 protected:
  // A failed start leaves the session null and the reason in the scene's error. A plain return is
  // enough here, because SetUp looks at the desktop before each test.
  static void SetUpTestSuite() {
    gSetupScene = new CompositorScene;
    CompositorTestDesktop::Options options{CompositorTestDesktop::Kind::gnome};
    // Without this the first test could not begin from the missing state.
    options.gnomeExtension = false;
    gSetupScene->desktop = CompositorTestDesktop::start(options, &gSetupScene->error);
    if (!gSetupScene->desktop) return;
    GnomeSession::Options sessionOptions;
    // The session has to talk to the test desktop's own bus, the same one the installer and the
    // direct D-Bus calls use.
    sessionOptions.bus = gSetupScene->desktop->bus();
    sessionOptions.callTimeout = kCompositorTimeout;
    auto session = std::make_unique<GnomeSession>(sessionOptions);
    session->start();
    gSetupScene->session = std::move(session);
  }
  static void TearDownTestSuite() {
    // Members are destroyed in reverse order of declaration, so the session goes before the
    // desktop whose bus it was given.
    delete gSetupScene;
    gSetupScene = nullptr;
  }

  void SetUp() override {
    // Skipping here keeps the test body from running, so session() and desktop() never dereference
    // null pointers.
    if (!gSetupScene->desktop) GTEST_SKIP() << "GNOME Shell could not start here: " << gSetupScene->error.toStdString();
  }

  // The scene holds the base type. The downcast is valid because SetUpTestSuite stores nothing but
  // a GnomeSession there.
  static GnomeSession& session() { return static_cast<GnomeSession&>(*gSetupScene->session); }
  static CompositorTestDesktop& desktop() { return *gSetupScene->desktop; }

  // Data folder, bus and environment all come from the test desktop, so that the files, the D-Bus
  // calls and the settings concern the same shell.
  static GnomeExtensionInstaller::Options installerOptions() {
    GnomeExtensionInstaller::Options options;
    options.dataHome = desktop().dataHome();
    options.bus = desktop().bus();
    options.callTimeout = kCompositorTimeout;
    options.environment = desktop().sessionEnvironment();
    return options;
  }

  // Gives the value as gsettings prints it, less the trailing newline. Strings inside a list keep
  // their single quotes, which is why the install test searches for the quoted name.
  static QString shellSetting(const QString& key) {
    QProcess gsettings;
    gsettings.setProcessEnvironment(desktop().sessionEnvironment());
    gsettings.start(QStringLiteral("gsettings"), {QStringLiteral("get"), QStringLiteral("org.gnome.shell"), key});
    gsettings.waitForFinished(10000);
    return QString::fromUtf8(gsettings.readAllStandardOutput()).trimmed();
  }

  // True only if gsettings finished within ten seconds with exit code 0. The shell acts on the
  // change later, so callers still wait for its effect.
  static bool setShellSetting(const QString& key, const QString& value) {
    QProcess gsettings;
    gsettings.setProcessEnvironment(desktop().sessionEnvironment());
    gsettings.start(QStringLiteral("gsettings"), {QStringLiteral("set"), QStringLiteral("org.gnome.shell"), key, value});
    return gsettings.waitForFinished(10000) && gsettings.exitCode() == 0;
  }

  // True means the shell answered with a reply and not a D-Bus error. The value in the reply is
  // not read, so callers wait for the session to report the new state.
  static bool callExtensions(const QString& method) {
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
                                                       QStringLiteral("org.gnome.Shell.Extensions"), method);
    call << QString::fromLatin1(GnomeSession::kExtensionUuid);
    return desktop().bus().call(call, QDBus::Block, 10000).type() == QDBusMessage::ReplyMessage;
  }
};

TEST_F(GnomeExtensionSetup, InstallsTheMissingExtensionWhichRunsAfterTheNextLogin) {
  ASSERT_TRUE(gSetupScene->waitUntil([] { return session().extension() == GnomeSession::Extension::missing; }))
      << int(session().extension());
  // This installer is kept across the login below, so its notice and action must follow the
  // session's state and not what they were at construction.
  GnomeExtensionInstaller installer(&session(), installerOptions());
  EXPECT_TRUE(installer.notice().contains(QStringLiteral("not installed"))) << installer.notice().toStdString();
  EXPECT_EQ(installer.actionTitle(), QStringLiteral("Install GNOME Shell Extension"));
  EXPECT_TRUE(installer.actionDetail().contains(QStringLiteral("log out and back in")));

  const WindowAccessSetup::Result result = installer.setUp();
  EXPECT_TRUE(result.succeeded) << result.message.toStdString();
  EXPECT_TRUE(result.message.contains(QStringLiteral("Log out and back in"))) << result.message.toStdString();
  EXPECT_TRUE(installer.filesInstalled());
  EXPECT_TRUE(QFile::exists(desktop().dataHome() + QStringLiteral("/gnome-shell/extensions/corvane-windows@corvane.com/extension.js")));
  // GNOME Shell 43 does not load an extension installed while it runs: it stays unknown,
  // enabled for the next login, and the user is told to log in again, with nothing to press.
  EXPECT_EQ(session().extension(), GnomeSession::Extension::missing);
  EXPECT_TRUE(shellSetting(QStringLiteral("enabled-extensions")).contains(QStringLiteral("'corvane-windows@corvane.com'")))
      << shellSetting(QStringLiteral("enabled-extensions")).toStdString();
  EXPECT_TRUE(installer.notice().contains(QStringLiteral("log out and back in"))) << installer.notice().toStdString();
  EXPECT_EQ(installer.actionTitle(), QString());

  QString error;
  // The session object stays the same while the shell is replaced, so the wait that follows also
  // checks that it reconnects by itself.
  ASSERT_TRUE(desktop().logInAgain(&error)) << error.toStdString();
  EXPECT_TRUE(gSetupScene->waitUntil([] { return session().isConnected(); }))
      << session().limitation().toStdString() << "\n" << desktop().log().toStdString();
  EXPECT_EQ(session().extension(), GnomeSession::Extension::enabled);
  EXPECT_TRUE(session().isAvailable());
  EXPECT_EQ(installer.notice(), QString());
  EXPECT_EQ(installer.actionTitle(), QString());
}

TEST_F(GnomeExtensionSetup, TurnsOnTheExtensionTheUserTurnedOffAtOnce) {
  ASSERT_TRUE(gSetupScene->waitUntil([] { return session().isConnected(); }))
      << "the extension is not running (the install case above failed?)";
  // Turned off through the shell itself, so the installer finds the files in place and only the
  // switch to change.
  ASSERT_TRUE(callExtensions(QStringLiteral("DisableExtension")));
  ASSERT_TRUE(gSetupScene->waitUntil([] { return session().extension() == GnomeSession::Extension::disabled; }));
  GnomeExtensionInstaller installer(&session(), installerOptions());
  int changes = 0;
  QObject::connect(&installer, &WindowAccessSetup::changed, [&] { ++changes; });
  EXPECT_TRUE(installer.notice().contains(QStringLiteral("turned off"))) << installer.notice().toStdString();
  EXPECT_EQ(installer.actionTitle(), QStringLiteral("Turn On GNOME Shell Extension"));

  const WindowAccessSetup::Result result = installer.setUp();
  EXPECT_TRUE(result.succeeded) << result.message.toStdString();
  // The running shell already knows this extension, so no new login may be asked for, unlike after
  // a first install.
  EXPECT_FALSE(result.message.contains(QStringLiteral("Log out"))) << result.message.toStdString();
  EXPECT_TRUE(gSetupScene->waitUntil([] { return session().isConnected(); })) << session().limitation().toStdString();
  // The wait runs the event loop, so a change signal that is still queued when setUp returns is
  // counted too.
  EXPECT_TRUE(gSetupScene->waitUntil([&] { return changes > 0; }));
  EXPECT_EQ(installer.notice(), QString());
  // The shell writes its settings through dconf on its own time.
  EXPECT_TRUE(gSetupScene->waitUntil(
      [] { return !shellSetting(QStringLiteral("disabled-extensions")).contains(QStringLiteral("corvane-windows")); }))
      << shellSetting(QStringLiteral("disabled-extensions")).toStdString();
}

// With every user extension switched off in GNOME, turning ours on cannot take effect: the
// user is told which switch holds it back, and it is not reported as done.
TEST_F(GnomeExtensionSetup, SaysWhenGnomeHasUserExtensionsSwitchedOff) {
  ASSERT_TRUE(gSetupScene->waitUntil([] { return session().isConnected(); }))
      << "the extension is not running (the install case above failed?)";
  // Turned off by itself before the global switch is set, so that setUp has something to turn on
  // and the global switch is what still holds it back.
  ASSERT_TRUE(callExtensions(QStringLiteral("DisableExtension")));
  ASSERT_TRUE(setShellSetting(QStringLiteral("disable-user-extensions"), QStringLiteral("true")));
  ASSERT_TRUE(gSetupScene->waitUntil([] { return session().extension() == GnomeSession::Extension::disabled; }));
  GnomeExtensionInstaller installer(&session(), installerOptions());
  const WindowAccessSetup::Result result = installer.setUp();
  EXPECT_FALSE(result.succeeded);
  EXPECT_TRUE(result.message.contains(QStringLiteral("all user extensions switched off"))) << result.message.toStdString();
  EXPECT_FALSE(session().isConnected());

  // Switched back on, the extension runs again, as it is on the enabled list now.
  ASSERT_TRUE(setShellSetting(QStringLiteral("disable-user-extensions"), QStringLiteral("false")));
  EXPECT_TRUE(gSetupScene->waitUntil([] { return session().isConnected(); })) << session().limitation().toStdString();
}

// An upgrade of the shell leaves the copy made for the old one: the shell reports it out of date,
// the user is told so, and the copy for the running shell replaces it.
TEST_F(GnomeExtensionSetup, ReplacesACopyMadeForAnotherVersionOfTheShell) {
  ASSERT_TRUE(gSetupScene->waitUntil([] { return session().isConnected(); }))
      << "the extension is not running (the install case above failed?)";
  const int major = session().shellMajor();
  ASSERT_GT(major, 0);
  const QString other =
      GnomeExtensionVariant::folderFor(GnomeExtensionVariant::bundledRoot(), major >= 45 ? 43 : 48);
  ASSERT_FALSE(other.isEmpty());
  GnomeExtensionInstaller installer(&session(), installerOptions());
  for (const QString& name : {QStringLiteral("metadata.json"), QStringLiteral("extension.js")}) {
    const QString target = installer.targetFolder() + QLatin1Char('/') + name;
    // QFile::copy refuses to overwrite an existing file, so the installed one has to go first.
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(other + QLatin1Char('/') + name, target));
  }
  QString error;
  // The first login makes the shell read the swapped files; until then it keeps running the copy
  // it loaded before.
  ASSERT_TRUE(desktop().logInAgain(&error)) << error.toStdString();
  ASSERT_TRUE(gSetupScene->waitUntil([] { return session().extension() == GnomeSession::Extension::outOfDate; }))
      << int(session().extension()) << "\n" << desktop().log().toStdString();
  EXPECT_FALSE(session().isConnected());
  EXPECT_TRUE(session().limitation().contains(QStringLiteral("another version of GNOME Shell")))
      << session().limitation().toStdString();
  EXPECT_TRUE(installer.notice().contains(QStringLiteral("another version of GNOME Shell")))
      << installer.notice().toStdString();
  // The action is the same as for a missing extension, since the remedy is also to write the
  // files; only the notice and the detail differ.
  EXPECT_EQ(installer.actionTitle(), QStringLiteral("Install GNOME Shell Extension"));
  EXPECT_TRUE(installer.actionDetail().contains(QStringLiteral("for GNOME Shell %1").arg(major)))
      << installer.actionDetail().toStdString();

  const WindowAccessSetup::Result result = installer.setUp();
  EXPECT_TRUE(result.succeeded) << result.message.toStdString();
  EXPECT_TRUE(installer.filesInstalled());
  // The files are right again but the shell still has the old copy loaded, so the notice changes
  // to the login and the action disappears.
  EXPECT_TRUE(installer.notice().contains(QStringLiteral("log out and back in"))) << installer.notice().toStdString();
  EXPECT_EQ(installer.actionTitle(), QString());

  // The second login loads the replaced copy, and the notice must then clear without another
  // setUp.
  ASSERT_TRUE(desktop().logInAgain(&error)) << error.toStdString();
  EXPECT_TRUE(gSetupScene->waitUntil([] { return session().isConnected(); }))
      << session().limitation().toStdString() << "\n" << desktop().log().toStdString();
  EXPECT_EQ(session().extension(), GnomeSession::Extension::enabled);
  EXPECT_EQ(installer.notice(), QString());
}

}  // namespace
