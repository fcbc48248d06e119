// The real program on an X desktop, its mouse and /dev/uinput faked with umockdev, and its main
// thread stopped from outside for a second, as a long layout or a slow file read would hold it:
// the mouse must not notice. Moves keep the user's pointer speed and a wheel notch is still
// smoothed, and no frame waits out the input deadline (whose fail-open path gives the grab back
// and leaves a line in the program's output).
// The fake devices first: Qt's `signals` macro breaks GLib's headers.
#include "FakeInputDevices.h"
#include "InputDevicesFixture.h"
#include "ThreadStop.h"

#include "model/UserDefaults.h"
#include "platform/BuildSettings.h"
#include "support/LiveApplication.h"
#include "support/XSession.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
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

// A returning user's settings: the engine on with smooth scrolling and pointer speed doubled.
// Nothing is sent anywhere from a test.
QByteArray savedSettings() {
  const QJsonObject settings{
      {"isEnabled", UserDefaults::encode(true)},
      {"smoothScrollEnabled", UserDefaults::encode(true)},
      {"cursorControlEnabled", UserDefaults::encode(true)},
      {"cursorSpeed", UserDefaults::encode(double(kPointerSpeed))},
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

  // One motion frame; true once it has come out of the virtual pointer at the user's speed.
  bool move(int dx, int dy) {
    const std::vector<input_event> before = fake_.pointerOutput();
    const int64_t x = sumOf(before, EV_REL, REL_X) + kPointerSpeed * dx;
    const int64_t y = sumOf(before, EV_REL, REL_Y) + kPointerSpeed * dy;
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

  bool grabbed() const { return fake_.isGrabbed(number_); }

 private:
  FakeInputDevices& fake_;
  int number_;
};

TEST(MainThreadStallTest, MovesAndTheWheelKeepTheirTreatmentAndNothingTimesOutWhileTheMainThreadIsStopped) {
  QString error;
  const std::unique_ptr<XSession> x = XSession::start({QSize(960, 600), true, false}, &error);
  ASSERT_TRUE(x) << error.toStdString();
  ScratchHome home;
  home.write(home.settingsFile(), savedSettings());
  FakeInputDevices fake;
  FakeDeviceShape shape;
  shape.name = "Stall Mouse";
  const int number = fake.add(shape);
  Mouse mouse(fake, number);

  QProcessEnvironment env = x->environment(home.environment());
  // The settings file is the real one; and whatever the program would send reaches nobody.
  env.insert("CORVANE_TEST_ENVIRONMENT", "0");
  for (const char* address : {BuildSettings::kWebServiceVar, BuildSettings::kWebSiteVar,
                              BuildSettings::kFormRelayVar, BuildSettings::kFallbackCatalogVar})
    env.insert(QString::fromLatin1(address), "http://127.0.0.1:9");
  // The program opens this process's testbed: its fake mouse and uinput node.
  for (const char* name : {"LD_PRELOAD", "UMOCKDEV_DIR"}) env.insert(name, qEnvironmentVariable(name));
  Program program;
  program.outputFile = home.path("corvane.log");
  program.process.setProcessEnvironment(env);
  program.process.setProcessChannelMode(QProcess::MergedChannels);
  // Into a file: a full pipe nobody reads would stop the program.
  program.process.setStandardOutputFile(program.outputFile);
  program.process.start(CORVANE_BINARY, {});
  ASSERT_TRUE(program.process.waitForStarted(kPatienceMs));
  ASSERT_TRUE(waitUntil([&] { return mouse.grabbed(); })) << program.output().toStdString();
  ASSERT_TRUE(mouse.move(3, -2)) << "the grabbed mouse moves nothing";
  // The user's treatment, with the main thread free.
  ASSERT_TRUE(mouse.notchSmoothed()) << "a notch is not smoothed even with the main thread free";

  int frames = 0;
  bool keptTheGrab = true;
  {
    std::string why;
    const std::unique_ptr<ThreadStop> stop = ThreadStop::stop(pid_t(program.process.processId()), &why);
    if (!stop) GTEST_SKIP() << "the main thread cannot be stopped from outside: " << why;
    QElapsedTimer stalled;
    stalled.start();
    ASSERT_TRUE(mouse.move(5, 1));
    EXPECT_TRUE(mouse.notchSmoothed()) << "the notch came out raw or not at all";
    keptTheGrab = mouse.grabbed();
    // Motion all through the stall, each frame once the last has come out.
    while (stalled.elapsed() < kStallMs || frames < 20) {
      ASSERT_TRUE(mouse.move(frames % 2 ? -4 : 5, 1)) << "frame " << frames << " of the stall never came out";
      keptTheGrab = keptTheGrab && mouse.grabbed();
      ++frames;
    }
  }
  EXPECT_TRUE(keptTheGrab) << "the mouse was let go during the stall: a frame waited out the input deadline";

  // The engine is on as before. The liveness monitor, which runs on through the stall, saw
  // nothing wrong (it says so at once, on its own thread).
  ASSERT_TRUE(mouse.move(-3, 2));
  EXPECT_TRUE(mouse.notchSmoothed());
  EXPECT_TRUE(mouse.grabbed());
  const QString beforeQuit = program.output();
  EXPECT_FALSE(beforeQuit.contains("force-detached")) << beforeQuit.toStdString();
  // A time-out is told to the main thread, which reports it once it runs again: at the latest
  // before it has ended in order.
  program.process.terminate();
  ASSERT_TRUE(program.process.waitForFinished(kPatienceMs));
  const QString output = program.output();
  EXPECT_FALSE(output.contains("Event tap timeout")) << output.toStdString();
}

}  // namespace
}  // namespace corvane::test
