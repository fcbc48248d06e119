// The loop a user's hand closes, on a real X desktop: a fake mouse -> the real application on the
// Linux services -> its virtual pointer and keyboard -> replayed into Xvfb (openbox) through
// XTEST, so that the X pointer moves as a user's would and the application reads it back from the
// server. The cases are those where the position matters while the application holds motion back
// (the radial menu, gestures) or while another client grabs the pointer (a window manager moving
// a window, an application holding a press), and the settings of an application without a
// desktop entry, the test's own and a real one (xeyes) added from the running-apps sheet.
// The fake devices first: Qt's `signals` macro breaks GLib's headers.
#include "FakeInputDevices.h"
#include "DesktopLoop.h"
#include "InputDevicesFixture.h"
#include "XTestReplay.h"

#include "engine/EventTapLivenessMonitor.h"
#include "engine/EventTapManager.h"
#include "engine/RunningAppsMonitor.h"
#include "model/ButtonMapping.h"
#include "model/GestureRule.h"
#include "model/RadialMenuItem.h"
#include "model/SettingsStore.h"
#include "platform/BuildSettings.h"
#include "platform/WindowList.h"
#include "platform/Workspace.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/x11/X11Session.h"
#include "shelf/DropShelfStore.h"
#include "snapping/RadialMenuManager.h"
#include "support/LiveApplication.h"
#include "support/TestWindowClient.h"
#include "support/XSession.h"
#include "ui/SettingsView.h"
#include "ui/SettingsWindowController.h"
#include "ui/panes/exceptions/AddRunningAppsSheet.h"
#include "ui/panes/exceptions/ExceptionsView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace corvane {
namespace {

using test::ev;

constexpr char kEditorId[] = "org.corvane.LoopEditor";
constexpr char kEditorVariable[] = "CORVANE_LOOP_EDITOR";
constexpr char kNamelessVariable[] = "CORVANE_LOOP_NAMELESS";
constexpr int kPatienceMs = test::kLoopPatienceMs;
constexpr const char* kSavedSettings = test::kLoopSavedSettings;
using test::chordSince;
using test::outputSince;

// The programs' windows on the display of this process, started without the umockdev preload.
QProcessEnvironment clientEnvironment() {
  QProcessEnvironment env;
  for (const char* name : {"DISPLAY", "HOME", "PATH", "XDG_RUNTIME_DIR", "TMPDIR"})
    if (qEnvironmentVariableIsSet(name)) env.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  return env;
}

// The loop itself, in the process of its own that the test starts.
void runTheLoop() {
  // Made once for the process, as the application's own objects are.
  auto* input = new test::FakeInputDevices;
  test::FakeDeviceShape shape;
  shape.name = "Loop Mouse";
  const int mouse = input->add(shape);
  auto* replay = new test::XTestReplay(qgetenv("DISPLAY"));
  ASSERT_TRUE(replay->isConnected());
  input->onOutput = [replay](const std::vector<input_event>& events) { replay->post(events); };
  auto* platform = new LinuxPlatform;
  Platform::setCurrent(platform);
  X11Session& x11 = platform->x11();

  test::LiveApplication app;
  app.launch();
  if (QWidget* window = SettingsWindowController::shared().window()) window->hide();
  SettingsStore& settings = SettingsStore::shared();
  settings.buttonMappings.set(ButtonMapping::defaults());
  settings.radialMenuItems.set(RadialMenuItem::defaults());
  settings.gestureRules.set(GestureRule::defaultRules());
  ASSERT_TRUE(test::waitFor([&] { return EventTapManager::shared().isRunning() && input->isGrabbed(mouse); },
                            kPatienceMs));

  const QProcessEnvironment env = clientEnvironment();
  test::TestWindowClient editor(env, QStringLiteral("LoopEditor"), qEnvironmentVariable(kEditorVariable),
                          {QStringLiteral("--grab-on-press")});
  test::TestWindowClient nameless(env, QStringLiteral("NamelessTool"), qEnvironmentVariable(kNamelessVariable));
  const std::optional<uint32_t> editorWindow = editor.open("e", "Editor", QRect(300, 260, 320, 200));
  const std::optional<uint32_t> namelessWindow = nameless.open("n", "Nameless", QRect(700, 150, 200, 200));
  // Where the radial menu opens: what is clicked once it closes lands here.
  const std::optional<uint32_t> belowMenu = nameless.open("m", "Below the menu", QRect(60, 400, 200, 160));
  ASSERT_TRUE(editorWindow && namelessWindow && belowMenu);
  auto windowOf = [&](uint32_t client) -> std::optional<X11Window> {
    for (const X11Window& w : x11.snapshot()->windows)
      if (w.client == client && w.onScreen) return w;
    return std::nullopt;
  };
  ASSERT_TRUE(test::waitFor([&] { return windowOf(*editorWindow) && windowOf(*namelessWindow) && windowOf(*belowMenu); },
                            kPatienceMs));

  // Everything the virtual devices sent has reached the server, and the application reads the
  // pointer back from it.
  auto fresh = [&] {
    if (replay->replayed() < input->pointerOutput().size() + input->keyboardOutput().size()) return false;
    const std::optional<QPoint> at = replay->pointer();
    const std::optional<QPointF> seen = x11.pointerPosition();
    return at && seen && *seen == QPointF(*at);
  };
  auto warp = [&](QPoint to) { return replay->warp(to) && test::waitFor(fresh, kPatienceMs); };
  test::LoopHand hand(*input, mouse, fresh);

  {
    SCOPED_TRACE("the radial menu: hold the forward button, move towards a slice, let go");
    const QPoint start(150, 480);
    ASSERT_TRUE(warp(start));
    ASSERT_TRUE(windowOf(*belowMenu)->frameRect.contains(start));
    const size_t keys = input->keyboardOutput().size();
    RadialMenuManager& radial = RadialMenuManager::shared();
    hand.send({ev(EV_KEY, BTN_EXTRA, 1)});
    ASSERT_TRUE(test::waitFor([&] { return radial.isVisible(); }, kPatienceMs));
    // "Copy", the fourth slice of eight, lies between 135 and 180 degrees clockwise from 12 o'clock.
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(hand.sendTaken({ev(EV_REL, REL_X, 5), ev(EV_REL, REL_Y, 12)}));
    EXPECT_TRUE(test::waitFor([&] { return radial.highlightedIndex() == 3; }, kPatienceMs))
        << "highlighted " << radial.highlightedIndex().value_or(-1);
    // A click right after the slice, while the overlay still fades out over the screen, reaches the
    // window below.
    const int pressesBefore = nameless.presses("m").value_or(-1);
    hand.send({ev(EV_KEY, BTN_EXTRA, 0)});
    ASSERT_TRUE(hand.pressThrough(BTN_LEFT, true));
    const bool duringTheFade = radial.isPanelVisible();
    ASSERT_TRUE(hand.pressThrough(BTN_LEFT, false));
    EXPECT_TRUE(test::waitFor([&] { return nameless.presses("m") == pressesBefore + 1; }, kPatienceMs))
        << "the click was lost (sent " << (duringTheFade ? "during" : "after") << " the overlay's fade)";
    EXPECT_TRUE(test::waitFor([&] { return chordSince(input->keyboardOutput(), keys, KEY_LEFTCTRL, KEY_C); },
                              kPatienceMs))
        << "no Ctrl+C on the virtual keyboard";
    EXPECT_FALSE(radial.isVisible());
    // The motion was the menu's: the desktop's pointer stayed where the menu opened.
    EXPECT_TRUE(test::waitFor(fresh, kPatienceMs));
    EXPECT_EQ(replay->pointer(), start);
    EXPECT_TRUE(test::waitFor([&] { return !radial.isPanelVisible(); }, kPatienceMs));
  }

  {
    SCOPED_TRACE("a gesture: an L drawn with the right button");
    const QPoint start(150, 200);
    ASSERT_TRUE(warp(start));
    const size_t keys = input->keyboardOutput().size();
    const size_t pointer = input->pointerOutput().size();
    hand.send({ev(EV_KEY, BTN_RIGHT, 1)});
    for (int i = 0; i < 14; ++i) ASSERT_TRUE(hand.sendTaken({ev(EV_REL, REL_Y, 12)}));
    for (int i = 0; i < 14; ++i) ASSERT_TRUE(hand.sendTaken({ev(EV_REL, REL_X, 12)}));
    hand.send({ev(EV_KEY, BTN_RIGHT, 0)});
    EXPECT_TRUE(test::waitFor([&] { return chordSince(input->keyboardOutput(), keys, KEY_LEFTCTRL, KEY_W); },
                              kPatienceMs))
        << "no Ctrl+W on the virtual keyboard";
    // Neither a right click replayed nor the stroke's motion reached the desktop.
    EXPECT_EQ(test::sumOf(outputSince(input->pointerOutput(), pointer), EV_KEY, BTN_RIGHT), 0);
    EXPECT_TRUE(test::waitFor(fresh, kPatienceMs));
    EXPECT_EQ(replay->pointer(), start);
  }

  const QSize screen(960, 600);
  {
    SCOPED_TRACE("edge snapping: drag a window by its title bar to the left edge");
    const std::optional<X11Window> before = windowOf(*editorWindow);
    ASSERT_TRUE(before);
    const QPoint title(before->frameRect.center().x(), before->frameRect.top() + before->extents.top() / 2);
    ASSERT_TRUE(warp(title));
    // The window manager takes the pointer for the move.
    ASSERT_TRUE(hand.pressThrough(BTN_LEFT, true));
    for (int i = 0; i < 40 && replay->pointer()->x() > 0; ++i) ASSERT_TRUE(hand.moveThrough(-40, 0));
    ASSERT_EQ(replay->pointer()->x(), 0);
    ASSERT_TRUE(hand.moveThrough(-10, 0));
    ASSERT_TRUE(hand.pressThrough(BTN_LEFT, false));
    auto coversTheLeftHalf = [&] {
      const std::optional<X11Window> w = windowOf(*editorWindow);
      if (!w) return false;
      const QRect f = w->frameRect;
      return f.left() <= 16 && f.top() <= 16 && std::abs(f.right() + 1 - screen.width() / 2) <= 16 &&
             f.bottom() + 1 >= screen.height() - 16;
    };
    EXPECT_TRUE(test::waitFor(coversTheLeftHalf, kPatienceMs)) << [&] {
      const QRect f = windowOf(*editorWindow).value_or(X11Window{}).frameRect;
      return QStringLiteral("frame %1,%2 %3x%4").arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height()).toStdString();
    }();
  }

  {
    SCOPED_TRACE("shake to the shelf while dragging inside an application that grabs the pointer");
    const std::optional<X11Window> w = windowOf(*editorWindow);
    ASSERT_TRUE(w);
    ASSERT_FALSE(DropShelfStore::shared().isVisible());
    ASSERT_TRUE(warp(w->frameRect.center()));
    ASSERT_TRUE(hand.pressThrough(BTN_LEFT, true));
    // A shake is six samples within 0.4 s: on a busy machine some steps take longer, so it goes on
    // until one quick enough run of them has been seen.
    const QDeadlineTimer patience(kPatienceMs);
    for (int i = 0; !DropShelfStore::shared().isVisible() && !patience.hasExpired(); ++i)
      ASSERT_TRUE(hand.moveThrough(i % 2 ? -60 : 60, 0));
    EXPECT_TRUE(test::waitFor([] { return DropShelfStore::shared().isVisible(); }, kPatienceMs));
    ASSERT_TRUE(hand.pressThrough(BTN_LEFT, false));
  }

  {
    SCOPED_TRACE("the settings of an application without a desktop entry, over its window");
    ASSERT_TRUE(platform->workspace().activate(int32_t(editor.pid()), false));
    ASSERT_TRUE(test::waitFor(
        [&] {
          const auto front = platform->workspace().frontmostApplication();
          return front && front->pid == editor.pid() && front->bundleIdentifier == kEditorId;
        },
        kPatienceMs));
    const std::optional<X11Window> w = windowOf(*namelessWindow);
    ASSERT_TRUE(w);
    ASSERT_TRUE(warp(w->frameRect.center()));
    auto exceptionOf = [](const QString& key, const QString& name) {
      AppException e;
      e.id = QUuid::createUuid();
      e.bundleIdentifier = key;
      e.appName = name;
      e.smoothScrollEnabled = false;
      return e;
    };
    // How many frames one notch leaves as once it has all left.
    auto framesOfANotch = [&] {
      const size_t before = input->pointerOutput().size();
      hand.send({ev(EV_REL, REL_WHEEL, 1), ev(EV_REL, REL_WHEEL_HI_RES, 120)});
      if (!test::waitFor(
              [&] { return test::sumOf(outputSince(input->pointerOutput(), before), EV_REL, REL_WHEEL_HI_RES) >= 120; },
              kPatienceMs))
        return -1;
      int frames = 0;
      for (const input_event& e : outputSince(input->pointerOutput(), before))
        frames += e.type == EV_REL && e.code == REL_WHEEL_HI_RES;
      return frames;
    };
    // Stored as the exceptions pane stores it: the executable's name, and the windows' class.
    settings.exceptions.set({exceptionOf(QStringLiteral("nameless-tool"), QStringLiteral("NamelessTool"))});
    EXPECT_EQ(framesOfANotch(), 1) << "its own exception (no smooth scrolling) applies over its window";
    settings.exceptions.set({exceptionOf(QString::fromLatin1(kEditorId), QStringLiteral("Loop Editor"))});
    EXPECT_GT(framesOfANotch(), 1) << "the frontmost application's exception does not apply over it";
  }

  {
    SCOPED_TRACE("a real program without a desktop entry, xeyes, added from the running-apps sheet");
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xeyes"));
    ASSERT_FALSE(program.isEmpty()) << "no xeyes (scripts/install-deps.sh installs x11-apps)";
    // It puts no process id on its window and takes no focus: clicking it leaves the active window
    // where it was.
    QProcess xeyes;
    xeyes.setProcessEnvironment(env);
    xeyes.start(program, {QStringLiteral("-geometry"), QStringLiteral("200x150+730+390")});
    ASSERT_TRUE(xeyes.waitForStarted(kPatienceMs));
    auto xeyesWindow = [&]() -> std::optional<X11Window> {
      for (const X11Window& w : x11.snapshot()->windows)
        if (w.pid == xeyes.processId() && w.onScreen) return w;
      return std::nullopt;
    };
    ASSERT_TRUE(test::waitFor([&] { return xeyesWindow().has_value(); }, kPatienceMs));
    const int32_t ownPid = platform->workspace().currentProcessId();
    auto frontmostPid = [&] {
      const auto front = platform->workspace().frontmostApplication();
      return front ? front->pid : 0;
    };

    // In the settings window, moved aside so that xeyes shows: the sheet offers it once the
    // workspace has read its process, and the user ticks it and adds it.
    settings.exceptions.set({});
    SettingsWindowController& controller = SettingsWindowController::shared();
    controller.show(SettingsTab::exception);
    controller.window()->move(0, 0);
    ASSERT_TRUE(test::waitFor([&] { return frontmostPid() == ownPid; }, kPatienceMs));
    auto* view = qobject_cast<ExceptionsView*>(controller.settingsView()->currentPane());
    if (!view) view = controller.settingsView()->currentPane()->findChild<ExceptionsView*>();
    ASSERT_NE(view, nullptr);
    const QUrl executable = QUrl::fromLocalFile(QFileInfo(program).canonicalFilePath());
    auto offered = [&]() -> std::optional<RunningAppsMonitor::AppInfo> {
      for (const RunningAppsMonitor::AppInfo& a : RunningAppsMonitor::shared().runningApps())
        if (a.bundleURL == executable) return a;
      return std::nullopt;
    };
    ASSERT_TRUE(test::waitFor([&] { return offered().has_value(); }, kPatienceMs));
    AddRunningAppsSheet* sheet = view->presentAddRunning();
    ASSERT_NE(sheet, nullptr);
    QAbstractButton* row = sheet->row(offered()->id);
    ASSERT_NE(row, nullptr) << "the sheet does not offer " << offered()->id.toStdString();
    row->click();
    sheet->addButton()->click();
    ASSERT_EQ(settings.exceptions().size(), 1u);
    AppException added = settings.exceptions().front();
    added.verticalInvert = true;
    settings.updateException(added);
    const QString stored = added.bundleIdentifier + QStringLiteral(" / ") + added.appName;

    // The middle of its left eye, where no other window lies: the wheel goes to xeyes.
    const std::optional<X11Window> w = xeyesWindow();
    ASSERT_TRUE(w);
    const QRect client = w->frameRect - w->extents;
    const QPoint eye(client.left() + client.width() / 4, client.center().y());
    auto ownerAt = [&](QPoint at) -> int32_t {
      for (const WindowInfo& info : x11.snapshot()->onScreen)
        if (info.bounds && info.bounds->contains(QPointF(at))) return info.ownerPid.value_or(0);
      return 0;
    };
    ASSERT_TRUE(test::waitFor([&] { return ownerAt(eye) == xeyes.processId(); }, kPatienceMs))
        << "the settings window covers xeyes";
    ASSERT_TRUE(warp(eye));
    // One notch, with the hand still: how far it scrolled once it has all left.
    auto notch = [&]() -> std::optional<int64_t> {
      const size_t before = input->pointerOutput().size();
      hand.send({ev(EV_REL, REL_WHEEL, 1), ev(EV_REL, REL_WHEEL_HI_RES, 120)});
      auto scrolled = [&] {
        return test::sumOf(outputSince(input->pointerOutput(), before), EV_REL, REL_WHEEL_HI_RES);
      };
      if (!test::waitFor([&] { return std::abs(scrolled()) >= 120; }, kPatienceMs)) return std::nullopt;
      return scrolled();
    };
    {
      SCOPED_TRACE("clicked, while the settings window stays in front");
      ASSERT_TRUE(hand.pressThrough(BTN_LEFT, true));
      ASSERT_TRUE(hand.pressThrough(BTN_LEFT, false));
      ASSERT_EQ(frontmostPid(), ownPid) << "the click brought another application forward";
      EXPECT_EQ(notch(), -120) << "its exception (" << stored.toStdString() << ", inverted) does not apply";
    }
    {
      SCOPED_TRACE("with another application in front, as the terminal it was started from");
      ASSERT_TRUE(platform->workspace().activate(int32_t(editor.pid()), false));
      ASSERT_TRUE(test::waitFor([&] { return frontmostPid() == editor.pid(); }, kPatienceMs));
      EXPECT_EQ(notch(), -120) << "its exception (" << stored.toStdString() << ", inverted) does not apply";
    }
    controller.closeWindows();
    xeyes.terminate();
    EXPECT_TRUE(xeyes.waitForFinished(kPatienceMs));
  }

  app.quit();
}

TEST(DesktopLoopTest, RadialMenuGestureEdgeSnapShelfAndPerAppSettingsThroughTheXServer) {
  if (test::inOwnProcess()) {
    runTheLoop();
    return;
  }
  QString error;
  test::XSession::Options options;
  options.screen = QSize(960, 600);
  const std::unique_ptr<test::XSession> x = test::XSession::start(options, &error);
  ASSERT_TRUE(x) << error.toStdString();

  test::ScratchHome home;
  home.write(home.settingsFile(), kSavedSettings);
  // Two programs made from the test window application: one the desktop knows by its entry, one
  // without any.
  QDir().mkpath(home.path("bin"));
  QDir().mkpath(home.path("system-data"));
  const QString editorProgram = home.path("bin/loop-editor");
  const QString namelessProgram = home.path("bin/nameless-tool");
  ASSERT_TRUE(QFile::copy(test::TestWindowClient::defaultProgram(), editorProgram));
  ASSERT_TRUE(QFile::copy(test::TestWindowClient::defaultProgram(), namelessProgram));
  home.write(home.path(QStringLiteral("data/applications/%1.desktop").arg(kEditorId)),
             "[Desktop Entry]\nType=Application\nName=Loop Editor\nExec=loop-editor\n");

  QProcessEnvironment env = x->environment(home.environment());
  env.insert("CORVANE_TEST_ENVIRONMENT", "0");
  env.insert("XDG_DATA_DIRS", home.path("system-data"));
  env.insert(kEditorVariable, editorProgram);
  env.insert(kNamelessVariable, namelessProgram);
  for (const char* address : {BuildSettings::kWebServiceVar, BuildSettings::kWebSiteVar,
                              BuildSettings::kFormRelayVar, BuildSettings::kFallbackCatalogVar})
    env.insert(QString::fromLatin1(address), "http://127.0.0.1:9");
  const test::OwnProcessRun run = test::runInOwnProcess(env, home.path("run.log"));
  ASSERT_TRUE(run.finished) << run.output.toStdString();
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << run.output.toStdString();
}

}  // namespace
}  // namespace corvane
