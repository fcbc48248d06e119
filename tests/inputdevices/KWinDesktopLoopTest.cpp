// The desktop loop on KDE Plasma under Wayland: a fake mouse -> the real application, which takes
// the pointer position from a headless KWin (its script's reports) -> its virtual pointer
// replayed into KWin through KWin's fake-input protocol, so that KWin's pointer moves as a user's
// would. The cases are those where the position matters while the application holds motion back
// (the radial menu, a gesture) and while another client holds the pointer for a drag (KWin moving
// a window, whose own edge tiling is off; an application taking a press).
// The fake devices first: Qt's `signals` macro breaks GLib's headers.
#include "FakeInputDevices.h"
#include "DesktopLoop.h"
#include "InputDevicesFixture.h"
#include "KWinInputReplay.h"

#include "engine/EventTapLivenessMonitor.h"
#include "engine/EventTapManager.h"
#include "model/ButtonMapping.h"
#include "model/GestureRule.h"
#include "model/RadialMenuItem.h"
#include "model/SettingsStore.h"
#include "platform/BuildSettings.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/wayland/CompositorSession.h"
#include "shelf/DropShelfStore.h"
#include "snapping/RadialMenuManager.h"
#include "support/CompositorTestDesktop.h"
#include "support/LiveApplication.h"
#include "support/TestWindowClient.h"
#include "ui/SettingsWindowController.h"

#include <QDeadlineTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace corvane {
namespace kwinloop {
namespace {

using test::chordSince;
using test::ev;
using test::outputSince;

constexpr int kPatienceMs = test::kLoopPatienceMs;
constexpr char kPointerVariable[] = "CORVANE_LOOP_FAKE_POINTER";
const QSize kScreen(1280, 800);

// This process's environment without the umockdev preload, for the programs it starts.
QStringList plainEnvironment() {
  QStringList env;
  for (const QString& entry : QProcess::systemEnvironment())
    if (!entry.startsWith(QLatin1String("LD_PRELOAD=")) && !entry.startsWith(QLatin1String("UMOCKDEV_")))
      env << entry;
  return env;
}

void runTheLoop() {
  // Made once for the process, as the application's own objects are.
  auto* input = new test::FakeInputDevices;
  test::FakeDeviceShape shape;
  shape.name = "Loop Mouse";
  const int mouse = input->add(shape);
  auto* replay = new test::KWinInputReplay(qEnvironmentVariable(kPointerVariable), plainEnvironment(), kScreen);
  ASSERT_TRUE(replay->isConnected());
  input->onOutput = [replay](const std::vector<input_event>& events) { replay->post(events); };
  auto* platform = new LinuxPlatform;
  Platform::setCurrent(platform);

  test::LiveApplication app;
  app.launch();
  if (QWidget* window = SettingsWindowController::shared().window()) window->hide();
  SettingsStore& settings = SettingsStore::shared();
  settings.buttonMappings.set(ButtonMapping::defaults());
  settings.radialMenuItems.set(RadialMenuItem::defaults());
  settings.gestureRules.set(GestureRule::defaultRules());
  ASSERT_TRUE(test::waitFor([&] { return EventTapManager::shared().isRunning() && input->isGrabbed(mouse); },
                            kPatienceMs));
  CompositorSession* kwin = platform->compositor();
  ASSERT_TRUE(kwin) << "the application did not take its windows and pointer from KWin";
  ASSERT_TRUE(test::waitFor([&] { return kwin->isConnected() && kwin->pointerPosition(); }, kPatienceMs))
      << kwin->limitation().toStdString();

  // Everything the virtual devices sent has reached KWin, and the application knows where that led.
  auto fresh = [&] {
    if (replay->replayed() < input->pointerOutput().size() + input->keyboardOutput().size()) return false;
    return kwin->pointerPosition() == QPointF(replay->pointer());
  };
  auto warp = [&](QPoint to) { return replay->warp(to) && test::waitFor(fresh, kPatienceMs); };
  test::LoopHand hand(*input, mouse, fresh);

  {
    SCOPED_TRACE("the radial menu: hold the forward button, move towards a slice, let go");
    const QPoint start(300, 500);
    ASSERT_TRUE(warp(start));
    const size_t keys = input->keyboardOutput().size();
    RadialMenuManager& radial = RadialMenuManager::shared();
    hand.send({ev(EV_KEY, BTN_EXTRA, 1)});
    ASSERT_TRUE(test::waitFor([&] { return radial.isVisible(); }, kPatienceMs));
    // "Copy", the fourth slice of eight, lies between 135 and 180 degrees clockwise from 12 o'clock.
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(hand.sendTaken({ev(EV_REL, REL_X, 5), ev(EV_REL, REL_Y, 12)}));
    EXPECT_TRUE(test::waitFor([&] { return radial.highlightedIndex() == 3; }, kPatienceMs))
        << "highlighted " << radial.highlightedIndex().value_or(-1);
    hand.send({ev(EV_KEY, BTN_EXTRA, 0)});
    EXPECT_TRUE(test::waitFor([&] { return chordSince(input->keyboardOutput(), keys, KEY_LEFTCTRL, KEY_C); },
                              kPatienceMs))
        << "no Ctrl+C on the virtual keyboard";
    // The motion was the menu's: KWin's pointer stayed where the menu opened.
    EXPECT_TRUE(test::waitFor(fresh, kPatienceMs));
    EXPECT_EQ(replay->pointer(), start);
  }

  {
    SCOPED_TRACE("a gesture: an L drawn with the right button");
    const QPoint start(300, 200);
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
    EXPECT_EQ(test::sumOf(outputSince(input->pointerOutput(), pointer), EV_KEY, BTN_RIGHT), 0);
    EXPECT_TRUE(test::waitFor(fresh, kPatienceMs));
    EXPECT_EQ(replay->pointer(), start);
  }

  QProcessEnvironment clientEnvironment;
  for (const QString& entry : plainEnvironment())
    clientEnvironment.insert(entry.section('=', 0, 0), entry.section('=', 1));
  clientEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
  test::TestWindowClient editor(clientEnvironment);
  ASSERT_TRUE(editor.open("e", "Loop editor", QRect(0, 0, 400, 300)));
  auto frameOf = [&](const QString& title) -> std::optional<QRect> {
    for (const ManagedWindow& w : kwin->snapshot()->windows)
      if (w.title == title && w.onScreen && !w.frameRect.isEmpty()) return w.frameRect;
    return std::nullopt;
  };
  ASSERT_TRUE(test::waitFor([&] { return frameOf(QStringLiteral("Loop editor")).has_value(); }, kPatienceMs));

  {
    SCOPED_TRACE("edge snapping: drag a window by its title bar to the left edge");
    const QRect before = *frameOf(QStringLiteral("Loop editor"));
    ASSERT_GT(before.left(), 100) << "KWin placed the window at the edge already";
    // KWin draws the title bar; it takes the pointer for the move.
    ASSERT_TRUE(warp(QPoint(before.center().x(), before.top() + 12)));
    ASSERT_TRUE(hand.pressThrough(BTN_LEFT, true));
    for (int i = 0; i < 60 && replay->pointer().x() > 0; ++i) ASSERT_TRUE(hand.moveThrough(-40, 0));
    ASSERT_EQ(replay->pointer().x(), 0);
    ASSERT_TRUE(hand.moveThrough(-10, 0));
    ASSERT_TRUE(hand.pressThrough(BTN_LEFT, false));
    auto coversTheLeftHalf = [&] {
      const std::optional<QRect> f = frameOf(QStringLiteral("Loop editor"));
      return f && f->left() <= 16 && f->top() <= 16 && std::abs(f->right() + 1 - kScreen.width() / 2) <= 16 &&
             f->bottom() + 1 >= kScreen.height() - 16;
    };
    EXPECT_TRUE(test::waitFor(coversTheLeftHalf, kPatienceMs)) << [&] {
      const QRect f = frameOf(QStringLiteral("Loop editor")).value_or(QRect());
      return QStringLiteral("frame %1,%2 %3x%4").arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height()).toStdString();
    }();
  }

  {
    SCOPED_TRACE("shake to the shelf while dragging inside a Wayland application's window");
    const std::optional<QRect> frame = frameOf(QStringLiteral("Loop editor"));
    ASSERT_TRUE(frame);
    ASSERT_FALSE(DropShelfStore::shared().isVisible());
    ASSERT_TRUE(warp(frame->center()));
    ASSERT_TRUE(hand.pressThrough(BTN_LEFT, true));
    // A shake is six samples within 0.4 s: on a busy machine some steps take longer, so it goes on
    // until one quick enough run of them has been seen.
    const QDeadlineTimer patience(kPatienceMs);
    for (int i = 0; !DropShelfStore::shared().isVisible() && !patience.hasExpired(); ++i)
      ASSERT_TRUE(hand.moveThrough(i % 2 ? -60 : 60, 0));
    EXPECT_TRUE(DropShelfStore::shared().isVisible());
    ASSERT_TRUE(hand.pressThrough(BTN_LEFT, false));
    EXPECT_TRUE(test::waitFor([&] { return editor.presses("e") == 1; }, kPatienceMs))
        << "the application never had the press";
  }

  app.quit();
}

TEST(KWinDesktopLoopTest, RadialMenuGestureEdgeSnapAndShakeWithKWinsPointer) {
  if (test::inOwnProcess()) {
    runTheLoop();
    return;
  }
  QString error;
  const std::unique_ptr<test::CompositorTestDesktop> kwin =
      test::CompositorTestDesktop::start({.kind = test::CompositorTestDesktop::Kind::kwin, .kwinEdgeTiling = false}, &error);
  if (!kwin) GTEST_SKIP() << "KWin could not start here: " << error.toStdString();

  QProcessEnvironment env = kwin->waylandClientEnvironment();
  env.remove(QStringLiteral("UMOCKDEV_DIR"));
  env.insert(QStringLiteral("DISPLAY"), kwin->xDisplay());
  env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
  env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
  env.insert(QStringLiteral("CORVANE_TEST_ENVIRONMENT"), QStringLiteral("0"));
  env.insert(QString::fromLatin1(kPointerVariable), test::CompositorTestDesktop::fakePointerProgram());
  for (const char* address : {BuildSettings::kWebServiceVar, BuildSettings::kWebSiteVar,
                              BuildSettings::kFormRelayVar, BuildSettings::kFallbackCatalogVar})
    env.insert(QString::fromLatin1(address), "http://127.0.0.1:9");
  const QString settingsFile = env.value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/Corvane/Corvane/defaults.json");
  QDir().mkpath(QFileInfo(settingsFile).absolutePath());
  QFile saved(settingsFile);
  ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
  saved.write(test::kLoopSavedSettings);
  saved.close();

  QTemporaryDir logs;
  const test::OwnProcessRun run = test::runInOwnProcess(env, logs.filePath(QStringLiteral("run.log")));
  ASSERT_TRUE(run.finished) << run.output.toStdString();
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString() << "\nKWin:\n" << kwin->log().toStdString();
  EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << run.output.toStdString();
}

}  // namespace
}  // namespace kwinloop
}  // namespace corvane
