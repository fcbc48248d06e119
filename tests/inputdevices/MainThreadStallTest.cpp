// The real program on an X desktop, its mouse and /dev/uinput faked with umockdev, and its main
// thread stopped from outside for a second, as a long layout or a slow file read would hold it:
// the mouse must not notice. Moves keep the user's pointer speed and a wheel notch is still
// smoothed, and no frame waits out the input deadline (whose fail-open path gives the grab back
// and leaves a line in the program's output).
// The fake devices first: Qt's `signals` macro breaks GLib's headers.
#include "FakeInputDevices.h"
#include "InputDevicesFixture.h"
#include "ThreadStop.h"
#include "XTestReplay.h"

#include "model/ButtonMapping.h"
#include "model/UserDefaults.h"
#include "platform/BuildSettings.h"
#include "platform/InputEvent.h"
#include "support/LiveApplication.h"
#include "support/TestWindowClient.h"
#include "support/XSession.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUuid>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace corvane::test {
namespace {

// Slow machines get time; a passing run waits far less.
constexpr int kPatienceMs = 15000;
// How long the main thread stays stopped at least.
constexpr qint64 kStallMs = 1000;
// The user's pointer speed: without acceleration, a move comes out this many times as long.
constexpr int kPointerSpeed = 2;

// Polls `done` until it holds or `timeoutMs` passes. The program's output arrives on umockdev's
// handler thread, so nothing here needs this thread's event loop.
template <class Predicate>
bool waitUntil(Predicate done, int timeoutMs = kPatienceMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The back button's recorded shortcut (Ctrl+Shift+K) and the kernel key it comes out as.
constexpr int kBackButton = 3;
constexpr uint16_t kShortcutKey = KEY_K;
// The forward button opens the application switcher (Alt+Tab), which the main thread posts.
constexpr int kForwardButton = 4;
// Held, button 5 presses its own recorded shortcut (Ctrl+Shift+J); button 6 clicks the middle button.
constexpr int kHoldButton = 5;
constexpr uint16_t kHoldShortcutKey = KEY_J;
constexpr int kMiddleClickButton = 6;
// The middle button opens the window dial.
constexpr int kMiddleButton = 2;

// A returning user's settings: the engine on with smooth scrolling and pointer speed doubled, and
// the back button mapped to a recorded shortcut. Nothing is sent anywhere from a test.
QByteArray savedSettings() {
  const ButtonMapping backToShortcut{
      QUuid::createUuid(), ButtonEvent{kBackButton, ButtonTrigger::click, EventModifiers()},
      ButtonAction::keyboardShortcut(KeyShortcut{40, EventFlags::control | EventFlags::shift, QStringLiteral("K")}),
      true, false};
  const ButtonMapping forwardToSwitcher{QUuid::createUuid(),
                                        ButtonEvent{kForwardButton, ButtonTrigger::click, EventModifiers()},
                                        ButtonAction::systemAction(SystemAction::appSwitcher), true, false};
  const ButtonMapping holdToShortcut{QUuid::createUuid(),
                                     ButtonEvent{kHoldButton, ButtonTrigger::hold, EventModifiers()},
                                     ButtonAction::keyboardShortcut(KeyShortcut{
                                         38, EventFlags::control | EventFlags::shift, QStringLiteral("J")}),
                                     true, false};
  const ButtonMapping sixToMiddleClick{
      QUuid::createUuid(), ButtonEvent{kMiddleClickButton, ButtonTrigger::click, EventModifiers()},
      ButtonAction::systemAction(SystemAction::middleClick), true, false};
  const ButtonMapping middleToDial{QUuid::createUuid(), ButtonEvent{kMiddleButton, ButtonTrigger::click, EventModifiers()},
                                   ButtonAction::systemAction(SystemAction::showWindowRadialDial), true, false};
  const QJsonObject settings{
      {"isEnabled", UserDefaults::encode(true)},
      {"smoothScrollEnabled", UserDefaults::encode(true)},
      {"cursorControlEnabled", UserDefaults::encode(true)},
      {"cursorSpeed", UserDefaults::encode(double(kPointerSpeed))},
      {"buttonMappingsData",
       UserDefaults::encode(QJsonDocument(QJsonArray{backToShortcut.toJson(), forwardToSwitcher.toJson(),
                                                     holdToShortcut.toJson(), sixToMiddleClick.toJson(),
                                                     middleToDial.toJson()})
                                .toJson(QJsonDocument::Compact))},
      {"automaticallyCheckForUpdates", UserDefaults::encode(false)},
      {"enableAnalytics", UserDefaults::encode(false)},
      {"hasCompletedQuickTutorial", UserDefaults::encode(true)},
  };
  return QJsonDocument(settings).toJson();
}

// The program, ended (in order, then for good) however the test leaves.
struct Program {
  QProcess process;
  QString outputFile;
  ~Program() {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
      process.kill();
      process.waitForFinished(5000);
    }
  }
  QString output() const {
    QFile file(outputFile);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
};

// What the program's devices did in answer to the test's mouse.
class Mouse {
 public:
  Mouse(FakeInputDevices& fake, int number) : fake_(fake), number_(number) {}

  // One motion frame; true once it has come out of the virtual pointer `scale` times as long (the
  // user's speed for plain moves).
  bool move(int dx, int dy, int scale = kPointerSpeed) {
    const std::vector<input_event> before = fake_.pointerOutput();
    const int64_t x = sumOf(before, EV_REL, REL_X) + scale * dx;
    const int64_t y = sumOf(before, EV_REL, REL_Y) + scale * dy;
    fake_.send(number_, {ev(EV_REL, REL_X, dx), ev(EV_REL, REL_Y, dy)});
    return waitUntil([&] {
      const std::vector<input_event> out = fake_.pointerOutput();
      return sumOf(out, EV_REL, REL_X) == x && sumOf(out, EV_REL, REL_Y) == y;
    });
  }

  // One notch of the wheel; true once it has come out smoothed: several hi-res frames, none of
  // them the whole notch. False when it came out as the device sent it.
  bool notchSmoothed() {
    const size_t from = fake_.pointerOutput().size();
    fake_.send(number_, {ev(EV_REL, REL_WHEEL, -1), ev(EV_REL, REL_WHEEL_HI_RES, -120)});
    auto frames = [&] {
      std::vector<int32_t> values;
      const std::vector<input_event> out = fake_.pointerOutput();
      for (size_t i = from; i < out.size(); ++i)
        if (out[i].type == EV_REL && out[i].code == REL_WHEEL_HI_RES) values.push_back(out[i].value);
      return values;
    };
    if (!waitUntil([&] { return frames().size() >= 2 || (!frames().empty() && frames().front() == -120); }))
      return false;
    const std::vector<int32_t> values = frames();
    return std::none_of(values.begin(), values.end(), [](int32_t v) { return v <= -120 || v >= 0; });
  }

  // A click of the back button, without waiting for what it does.
  void clickBack() {
    fake_.send(number_, {ev(EV_KEY, BTN_SIDE, 1)});
    fake_.send(number_, {ev(EV_KEY, BTN_SIDE, 0)});
  }
  void clickForward() {
    fake_.send(number_, {ev(EV_KEY, BTN_EXTRA, 1)});
    fake_.send(number_, {ev(EV_KEY, BTN_EXTRA, 0)});
  }
  // Button 5 pressed, or released.
  void holdButton5(bool down) { fake_.send(number_, {ev(EV_KEY, BTN_FORWARD, down ? 1 : 0)}); }
  void clickButton6() {
    fake_.send(number_, {ev(EV_KEY, BTN_BACK, 1)});
    fake_.send(number_, {ev(EV_KEY, BTN_BACK, 0)});
  }
  // How often the middle button went down, and up, on the virtual pointer.
  std::pair<int, int> middleClicks() const {
    std::pair<int, int> clicks;
    for (const input_event& e : fake_.pointerOutput())
      if (e.type == EV_KEY && e.code == BTN_MIDDLE) ++(e.value ? clicks.first : clicks.second);
    return clicks;
  }
  // Whether a button itself reached the desktop.
  bool buttonPassed(uint16_t code) const { return sumOf(fake_.pointerOutput(), EV_KEY, code) != 0; }
  // How often a shortcut's key (the back button's by default) has been pressed on the virtual
  // keyboard, with both modifiers down.
  int shortcutsPressed(uint16_t shortcutKey = kShortcutKey) const {
    int presses = 0;
    bool control = false, shift = false;
    for (const input_event& e : fake_.keyboardOutput()) {
      if (e.type != EV_KEY) continue;
      if (e.code == KEY_LEFTCTRL) control = e.value != 0;
      if (e.code == KEY_LEFTSHIFT) shift = e.value != 0;
      if (e.code == shortcutKey && e.value == 1 && control && shift) ++presses;
    }
    return presses;
  }
  // One frame, without waiting for what it does.
  void send(const std::vector<input_event>& frame) { fake_.send(number_, frame); }
  // The left button, true once its change has come out of the virtual pointer.
  bool left(bool down) {
    auto changes = [&] {
      const std::vector<input_event> out = fake_.pointerOutput();
      return std::count_if(out.begin(), out.end(),
                           [](const input_event& e) { return e.type == EV_KEY && e.code == BTN_LEFT; });
    };
    const auto before = changes();
    fake_.send(number_, {ev(EV_KEY, BTN_LEFT, down ? 1 : 0)});
    if (!waitUntil([&] { return changes() > before; })) return false;
    const std::vector<input_event> out = fake_.pointerOutput();
    const auto last = std::find_if(out.rbegin(), out.rend(),
                                   [](const input_event& e) { return e.type == EV_KEY && e.code == BTN_LEFT; });
    return last != out.rend() && last->value == (down ? 1 : 0);
  }
  // The right button pressed and let go, with no motion in between.
  void clickRight() {
    fake_.send(number_, {ev(EV_KEY, BTN_RIGHT, 1)});
    fake_.send(number_, {ev(EV_KEY, BTN_RIGHT, 0)});
  }
  // An L drawn with the right button held: down, then right, then let go.
  void drawL() {
    fake_.send(number_, {ev(EV_KEY, BTN_RIGHT, 1)});
    for (int i = 0; i < 10; ++i) fake_.send(number_, {ev(EV_REL, REL_Y, 8)});
    for (int i = 0; i < 10; ++i) fake_.send(number_, {ev(EV_REL, REL_X, 8)});
    fake_.send(number_, {ev(EV_KEY, BTN_RIGHT, 0)});
  }
  // The right button's presses and releases on the virtual pointer since the first `from` events,
  // in order: "dudu…".
  std::string rightButtonSince(size_t from) const {
    std::string out;
    const std::vector<input_event> events = fake_.pointerOutput();
    for (size_t i = from; i < events.size(); ++i)
      if (events[i].type == EV_KEY && events[i].code == BTN_RIGHT) out += events[i].value ? 'd' : 'u';
    return out;
  }
  size_t pointerEvents() const { return fake_.pointerOutput().size(); }
  size_t keyboardEvents() const { return fake_.keyboardOutput().size(); }
  // Whether Ctrl+`key` went down on the virtual keyboard since its first `from` events.
  bool controlChordSince(size_t from, uint16_t key) const {
    const std::vector<input_event> out = fake_.keyboardOutput();
    bool control = false;
    for (size_t i = from; i < out.size(); ++i) {
      if (out[i].type != EV_KEY) continue;
      if (out[i].code == KEY_LEFTCTRL) control = out[i].value != 0;
      if (out[i].code == key && out[i].value == 1 && control) return true;
    }
    return false;
  }

  // Whether the back button itself reached the desktop.
  bool backButtonPassed() const { return sumOf(fake_.pointerOutput(), EV_KEY, BTN_SIDE) != 0; }

  bool grabbed() const { return fake_.isGrabbed(number_); }

 private:
  FakeInputDevices& fake_;
  int number_;
};

// The real program on an X session with the fake mouse, grabbed and running.
class MainThreadStallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QString error;
    x = XSession::start({QSize(960, 600), true, false}, &error);
    ASSERT_TRUE(x) << error.toStdString();
    home.write(home.settingsFile(), savedSettings());
    FakeDeviceShape shape;
    shape.name = "Stall Mouse";
    mouse.emplace(fake, fake.add(shape));
    // The virtual keyboard's writes, each held (before it returns) while the test asks.
    fake.onOutput = [this](const std::vector<input_event>& events) {
      std::unique_lock lock(writes.mutex);
      if (!writes.hold || !writes.hold(events)) return;
      writes.hold = nullptr;
      writes.holding = true;
      writes.changed.notify_all();
      writes.changed.wait_for(lock, std::chrono::milliseconds(kPatienceMs), [&] { return !writes.holding; });
    };

    QProcessEnvironment env = x->environment(home.environment());
    // The settings file is the real one; and whatever the program would send reaches nobody.
    env.insert("CORVANE_TEST_ENVIRONMENT", "0");
    for (const char* address : {BuildSettings::kWebServiceVar, BuildSettings::kWebSiteVar,
                                BuildSettings::kFormRelayVar, BuildSettings::kFallbackCatalogVar})
      env.insert(QString::fromLatin1(address), "http://127.0.0.1:9");
    // The program opens this process's testbed: its fake mouse and uinput node.
    for (const char* name : {"LD_PRELOAD", "UMOCKDEV_DIR"}) env.insert(name, qEnvironmentVariable(name));
    program.outputFile = home.path("corvane.log");
    program.process.setProcessEnvironment(env);
    program.process.setProcessChannelMode(QProcess::MergedChannels);
    // Into a file: a full pipe nobody reads would stop the program.
    program.process.setStandardOutputFile(program.outputFile);
    program.process.start(CORVANE_BINARY, {});
    ASSERT_TRUE(program.process.waitForStarted(kPatienceMs));
    ASSERT_TRUE(waitUntil([&] { return mouse->grabbed(); })) << program.output().toStdString();
    ASSERT_TRUE(mouse->move(3, -2)) << "the grabbed mouse moves nothing";
  }

  // A window of another program at `geometry`, focused by a click; absent when it did not open.
  std::optional<uint32_t> openFocusedWindow(std::unique_ptr<TestWindowClient>& client, const QRect& geometry) {
    QProcessEnvironment env;
    for (const char* name : {"HOME", "PATH", "XDG_RUNTIME_DIR", "TMPDIR"})
      if (qEnvironmentVariableIsSet(name)) env.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
    client = std::make_unique<TestWindowClient>(x->environment(env), QStringLiteral("StallEditor"));
    const std::optional<uint32_t> window = client->open("e", "Stall Editor", geometry);
    if (!window || !x->waitFor([&] { return frameOf(*window).has_value(); }, kPatienceMs)) return std::nullopt;
    x->click(frameOf(*window)->center());
    return window;
  }
  std::optional<QRect> frameOf(uint32_t window) const {
    for (const XSession::Window& w : x->viewableWindows())
      if (w.id == window) return w.geometry;
    return std::nullopt;
  }
  // Puts the X pointer at `at` (the virtual pointer's output is not played into this server).
  bool warpPointer(QPoint at) {
    XTestReplay pointer(x->display().toUtf8());
    return pointer.isConnected() && pointer.warp(at);
  }

  // Stops the program's main thread; null (and the test skipped) where this system forbids it.
  std::unique_ptr<ThreadStop> stopMainThread() {
    std::string why;
    std::unique_ptr<ThreadStop> stop = ThreadStop::stop(pid_t(program.process.processId()), &why);
    if (!stop) skipped = why;
    return stop;
  }

  // The program ends in order, and at no time did a frame wait out the input deadline: a
  // time-out is told to the main thread, which reports it once it runs again, at the latest
  // before it has ended. Nor did the liveness monitor, which runs on through a stall, see anything
  // wrong (it says so at once, on its own thread), not even while the program ends: the tap the
  // signal switched off is no revoked permission.
  void quitWithoutATimeOut() {
    program.process.terminate();
    ASSERT_TRUE(program.process.waitForFinished(kPatienceMs));
    const QString output = program.output();
    EXPECT_FALSE(output.contains("Event tap timeout")) << output.toStdString();
    EXPECT_FALSE(output.contains("force-detached")) << output.toStdString();
  }

  // A write the program makes through its virtual devices, caught while it is under way (before
  // the devices, whose handler thread uses it).
  struct {
    std::mutex mutex;
    std::condition_variable changed;
    std::function<bool(const std::vector<input_event>&)> hold;  // the write to hold
    bool holding = false;
  } writes;
  std::unique_ptr<XSession> x;
  ScratchHome home;
  FakeInputDevices fake;
  std::optional<Mouse> mouse;
  Program program;
  std::string skipped;
};

TEST_F(MainThreadStallTest, MovesAndTheWheelKeepTheirTreatmentAndNothingTimesOutWhileTheMainThreadIsStopped) {
  // The user's treatment, with the main thread free.
  ASSERT_TRUE(mouse->notchSmoothed()) << "a notch is not smoothed even with the main thread free";

  int frames = 0;
  bool keptTheGrab = true;
  {
    const std::unique_ptr<ThreadStop> stop = stopMainThread();
    if (!stop) GTEST_SKIP() << "the main thread cannot be stopped from outside: " << skipped;
    QElapsedTimer stalled;
    stalled.start();
    ASSERT_TRUE(mouse->move(5, 1));
    EXPECT_TRUE(mouse->notchSmoothed()) << "the notch came out raw or not at all";
    keptTheGrab = mouse->grabbed();
    // A mapped button is still mapped: its shortcut goes out, the button itself does not.
    mouse->clickBack();
    EXPECT_TRUE(waitUntil([&] { return mouse->shortcutsPressed() == 1; }))
        << "the back button's shortcut never came out during the stall";
    EXPECT_FALSE(mouse->backButtonPassed()) << "the mapped back button reached the desktop";
    // Motion all through the stall, each frame once the last has come out.
    while (stalled.elapsed() < kStallMs || frames < 20) {
      ASSERT_TRUE(mouse->move(frames % 2 ? -4 : 5, 1)) << "frame " << frames << " of the stall never came out";
      keptTheGrab = keptTheGrab && mouse->grabbed();
      ++frames;
    }
  }
  EXPECT_TRUE(keptTheGrab) << "the mouse was let go during the stall: a frame waited out the input deadline";

  // The engine is on as before.
  ASSERT_TRUE(mouse->move(-3, 2));
  EXPECT_TRUE(mouse->notchSmoothed());
  EXPECT_TRUE(mouse->grabbed());
  EXPECT_EQ(mouse->shortcutsPressed(), 1);
  quitWithoutATimeOut();
}

// What a held button's timer sets off and what an action posts are not the main thread's either:
// held through the stall, button 5 presses its shortcut on time, and button 6's middle click goes
// out whole, its release too.
TEST_F(MainThreadStallTest, AHoldMappingAndAMiddleClickActionGoOutWhileTheMainThreadIsStopped) {
  {
    const std::unique_ptr<ThreadStop> stop = stopMainThread();
    if (!stop) GTEST_SKIP() << "the main thread cannot be stopped from outside: " << skipped;
    mouse->holdButton5(true);
    EXPECT_TRUE(waitUntil([&] { return mouse->shortcutsPressed(kHoldShortcutKey) == 1; }))
        << "the hold's shortcut never came out during the stall";
    mouse->holdButton5(false);
    mouse->clickButton6();
    EXPECT_TRUE(waitUntil([&] { return mouse->middleClicks() == std::make_pair(1, 1); }))
        << "the middle click never came out whole during the stall";
    ASSERT_TRUE(mouse->move(-4, 1));
    EXPECT_TRUE(mouse->grabbed());
  }
  EXPECT_EQ(mouse->shortcutsPressed(kHoldShortcutKey), 1);
  EXPECT_FALSE(mouse->buttonPassed(BTN_FORWARD)) << "the held button reached the desktop";
  EXPECT_FALSE(mouse->buttonPassed(BTN_BACK)) << "the mapped button reached the desktop";
  EXPECT_EQ(mouse->middleClicks(), std::make_pair(1, 1));
  quitWithoutATimeOut();
}

// The right button is the gesture trigger by default: its press is held back until the release
// tells a click from a stroke. Both are decided without the main thread: a plain click comes out
// as a right click, and an L drawn with the button held runs its recorded shortcut (Ctrl+W).
TEST_F(MainThreadStallTest, ARightClickAndAGestureStrokeAreDecidedWhileTheMainThreadIsStopped) {
  {
    const std::unique_ptr<ThreadStop> stop = stopMainThread();
    if (!stop) GTEST_SKIP() << "the main thread cannot be stopped from outside: " << skipped;
    const size_t pointer = mouse->pointerEvents();
    mouse->clickRight();
    EXPECT_TRUE(waitUntil([&] { return mouse->rightButtonSince(pointer) == "du"; }))
        << "the right click came out as \"" << mouse->rightButtonSince(pointer) << "\" during the stall";
    // Not as the deadline's fail-open path would let it out, by giving the mouse back.
    EXPECT_TRUE(mouse->grabbed()) << "the right click waited out the input deadline";

    const size_t keys = mouse->keyboardEvents();
    const size_t beforeStroke = mouse->pointerEvents();
    mouse->drawL();
    EXPECT_TRUE(waitUntil([&] { return mouse->controlChordSince(keys, KEY_W); }))
        << "the L stroke's Ctrl+W never came out during the stall";
    // The stroke is the gesture's: no right click replayed.
    EXPECT_EQ(mouse->rightButtonSince(beforeStroke), "");
    EXPECT_TRUE(mouse->grabbed()) << "the mouse was let go: a frame waited out the input deadline";
  }
  // The main thread, running again, draws and fades the trail; the mouse moves as before.
  ASSERT_TRUE(mouse->move(-3, 2));
  const size_t pointer = mouse->pointerEvents();
  mouse->clickRight();
  EXPECT_TRUE(waitUntil([&] { return mouse->rightButtonSince(pointer) == "du"; }));
  quitWithoutATimeOut();
}

// The main thread stopped at any moment after a mapped button's click (while whatever the click
// set off may still be under way there) never holds the mouse: the next moves come out at once,
// still at the user's speed. Stopped many times over, since the moment it hits differs each time.
// The main thread stopped in the middle of writing an action of its own (the forward button's
// application switcher) holds nothing the moves need: they come out at once, at the user's speed.
TEST_F(MainThreadStallTest, MovesFlowWhileTheMainThreadIsStoppedInTheMiddleOfItsOwnWrite) {
  {
    std::lock_guard lock(writes.mutex);
    writes.hold = [](const std::vector<input_event>& events) {
      return std::any_of(events.begin(), events.end(),
                         [](const input_event& e) { return e.type == EV_KEY && e.code == KEY_TAB && e.value == 1; });
    };
  }
  mouse->clickForward();
  {
    std::unique_lock lock(writes.mutex);
    ASSERT_TRUE(writes.changed.wait_for(lock, std::chrono::milliseconds(kPatienceMs), [&] { return writes.holding; }))
        << "the forward button's switcher never came out";
  }
  std::unique_ptr<ThreadStop> stop = stopMainThread();
  {
    // The write returns into a stopped thread.
    std::lock_guard lock(writes.mutex);
    writes.holding = false;
  }
  writes.changed.notify_all();
  if (!stop) GTEST_SKIP() << "the main thread cannot be stopped from outside: " << skipped;
  for (int frame = 0; frame < 10; ++frame)
    ASSERT_TRUE(mouse->move(frame % 2 ? -4 : 5, 1)) << "move " << frame << " waited for the stopped main thread";
  EXPECT_TRUE(mouse->grabbed()) << "the mouse was let go: a frame waited out the input deadline";
  stop.reset();
  ASSERT_TRUE(mouse->move(-3, 2));
  quitWithoutATimeOut();
}

TEST_F(MainThreadStallTest, MovesFlowWhenTheMainThreadStopsRightAfterAMappedButtonsClick) {
  constexpr int kRounds = 30;
  for (int round = 0; round < kRounds; ++round) {
    const int pressed = mouse->shortcutsPressed();
    mouse->clickBack();
    // Stopped at once, or once the shortcut is down and its release is yet to come.
    if (round % 2) {
      ASSERT_TRUE(waitUntil([&] { return mouse->shortcutsPressed() == pressed + 1; }));
    }
    const std::unique_ptr<ThreadStop> stop = stopMainThread();
    if (!stop) GTEST_SKIP() << "the main thread cannot be stopped from outside: " << skipped;
    for (int frame = 0; frame < 3; ++frame)
      ASSERT_TRUE(mouse->move(frame % 2 ? -4 : 5, 1))
          << "round " << round << ": a move after the click never came out while the main thread was stopped";
    EXPECT_TRUE(mouse->grabbed()) << "round " << round << ": the mouse was let go";
    EXPECT_TRUE(waitUntil([&] { return mouse->shortcutsPressed() == pressed + 1; }))
        << "round " << round << ": the click's shortcut never came out";
  }
  EXPECT_FALSE(mouse->backButtonPassed());
  quitWithoutATimeOut();
}

// A window dragged to the left edge of the screen while the main thread is stopped: the drag's
// motion comes out at once at the user's pointer speed, as it does with the main thread free, and
// the release too; the edge snap's preview and the window's move are the main
// thread's, and come once it runs again.
TEST_F(MainThreadStallTest, ALeftDragFlowsThroughTheStallAndTheWindowSnapsOnceTheMainThreadRuns) {
  std::unique_ptr<TestWindowClient> editor;
  const std::optional<uint32_t> window = openFocusedWindow(editor, QRect(300, 200, 320, 200));
  ASSERT_TRUE(window);
  auto frameOf = [&] { return this->frameOf(*window); };
  // At the left edge, where the drag holds it.
  ASSERT_TRUE(warpPointer(QPoint(0, 300)));
  const QRect before = *frameOf();

  // With the main thread free a drag's motion comes out at the user's speed, as a plain move's.
  ASSERT_TRUE(mouse->left(true));
  ASSERT_TRUE(mouse->move(-3, 1)) << "a drag's motion did not come out at the pointer speed";
  {
    const std::unique_ptr<ThreadStop> stop = stopMainThread();
    if (!stop) GTEST_SKIP() << "the main thread cannot be stopped from outside: " << skipped;
    for (int frame = 0; frame < 20; ++frame)
      ASSERT_TRUE(mouse->move(frame % 2 ? 4 : -5, 1)) << "drag frame " << frame << " waited for the main thread";
    ASSERT_TRUE(mouse->left(false)) << "the release waited for the main thread";
    for (int frame = 0; frame < 5; ++frame)
      ASSERT_TRUE(mouse->move(frame % 2 ? -4 : 5, 1)) << "move " << frame << " after the release";
    EXPECT_TRUE(mouse->grabbed()) << "the mouse was let go: a frame waited out the input deadline";
    EXPECT_EQ(frameOf(), before) << "the window moved while the main thread was stopped";
  }
  auto coversTheLeftHalf = [&] {
    const std::optional<QRect> f = frameOf();
    return f && f->left() <= 16 && std::abs(f->right() + 1 - 480) <= 16 && f->height() >= 500;
  };
  EXPECT_TRUE(x->waitFor(coversTheLeftHalf, kPatienceMs)) << [&] {
    const QRect f = frameOf().value_or(QRect());
    return QStringLiteral("frame %1,%2 %3x%4").arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height()).toStdString();
  }();
  quitWithoutATimeOut();
}

// The window dial opened by a click while the main thread is stopped: its show waits in the main
// queue, yet the events after the click are already the dial's. The moves still come out at the
// user's speed, the left click that picks the dial's centre action is the dial's alone, and once
// the main thread runs the dial opens, closes and maximizes the window; nothing stays open.
TEST_F(MainThreadStallTest, TheDialClickedOpenDuringTheStallTakesItsClickAndActsOnceTheMainThreadRuns) {
  std::unique_ptr<TestWindowClient> editor;
  const std::optional<uint32_t> window = openFocusedWindow(editor, QRect(300, 200, 320, 200));
  ASSERT_TRUE(window);
  ASSERT_TRUE(warpPointer(QPoint(480, 300)));
  const QRect before = *frameOf(*window);
  {
    const std::unique_ptr<ThreadStop> stop = stopMainThread();
    if (!stop) GTEST_SKIP() << "the main thread cannot be stopped from outside: " << skipped;
    const size_t pointer = fake.pointerOutput().size();
    mouse->send({ev(EV_KEY, BTN_MIDDLE, 1)});
    mouse->send({ev(EV_KEY, BTN_MIDDLE, 0)});
    for (int frame = 0; frame < 5; ++frame)
      ASSERT_TRUE(mouse->move(frame % 2 ? -4 : 5, 1)) << "move " << frame << " with the dial's show queued";
    mouse->send({ev(EV_KEY, BTN_LEFT, 1)});
    mouse->send({ev(EV_KEY, BTN_LEFT, 0)});
    ASSERT_TRUE(mouse->move(1, 1)) << "the move after the click waited for the main thread";
    const std::vector<input_event> out = fake.pointerOutput();
    const std::vector<input_event> since(out.begin() + long(pointer), out.end());
    EXPECT_EQ(sumOf(since, EV_KEY, BTN_MIDDLE), 0) << "the mapped middle button reached the desktop";
    // Neither half of the click reaches the desktop, which would hand it to the window below
    // the dial had the dial left before the press was delivered.
    EXPECT_EQ(std::count_if(since.begin(), since.end(),
                            [](const input_event& e) { return e.type == EV_KEY && e.code == BTN_LEFT; }),
              0)
        << "the dial's click reached the desktop";
    EXPECT_TRUE(mouse->grabbed()) << "the mouse was let go: a frame waited out the input deadline";
    EXPECT_EQ(frameOf(*window), before) << "the window moved while the main thread was stopped";
  }
  auto maximized = [&] {
    const std::optional<QRect> f = frameOf(*window);
    return f && f->width() >= 900 && f->height() >= 500;
  };
  EXPECT_TRUE(x->waitFor(maximized, kPatienceMs)) << [&] {
    const QRect f = frameOf(*window).value_or(QRect());
    return QStringLiteral("frame %1,%2 %3x%4").arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height()).toStdString();
  }();
  quitWithoutATimeOut();
}

}  // namespace
}  // namespace corvane::test
