// Plugging and unplugging mice under the running engine: the real tap manager, permission watch,
// health check and safety watchdog, with input access judged by the Linux checks (udev and inotify
// notifications, the virtual device's node, the mice the input thread reads) on a umockdev
// testbed. A new mouse's node turns readable 30 ms after udev announces it, as when its
// permissions are still being applied; the engine must stay on and grab it at once.
#include "FakeInputDevices.h"

#include "InputDevicesFixture.h"

#include "engine/AccessibilityDesyncDetector.h"
#include "engine/AccessibilityHelper.h"
#include "engine/AccessibilityPermissionWatch.h"
#include "engine/EngineServices.h"
#include "engine/EventTapLivenessMonitor.h"
#include "engine/EventTapManager.h"
#include "engine/EventTapSafetyWatchdog.h"
#include "engine/support/RecordingDispatchComponents.h"
#include "engine/support/RecordingEngineServices.h"
#include "model/DiagnosticLogger.h"
#include "model/SettingsStore.h"
#include "model/UserDefaults.h"
#include "platform/linux/DeviceAccessTrust.h"
#include "platform/linux/DevicePermissionNotifications.h"
#include "platform/sim/SimPlatform.h"
#include "support/LiveApplication.h"

#include <QTemporaryDir>

#include <unistd.h>

namespace corvane::test {
namespace {

// The simulated desktop, with input, its access and its notifications from the Linux services.
class HotPlugPlatform : public SimPlatform {
 public:
  HotPlugPlatform(VirtualInputDevices& output, LinuxInputIdle& idle)
      : taps_(output, idle, nullptr, std::chrono::seconds(5)) {}
  EventTapService& eventTaps() override { return taps_; }
  AccessibilityTrust& accessibilityTrust() override { return trust_; }
  PermissionNotifications& permissionNotifications() override { return notifications_; }
  LinuxEventTapService& linuxTaps() { return taps_; }

 private:
  LinuxEventTapService taps_;
  DeviceAccessTrust trust_;
  DevicePermissionNotifications notifications_;
};

struct Engine {
  Engine(FakeInputDevices&, VirtualInputDevices& output, LinuxInputIdle& idle) : sim(output, idle) {
    helper.setEventTapControl(&manager);
    manager.safetyHooks().isCircuitBreakerTripped = [this] { return watchdog.isCircuitBreakerTripped(); };
    manager.safetyHooks().checkHealth = [this] { detector.checkHealth(); };
    manager.safetyHooks().permissionRevoked = [this] { watch.handleAccessibilityPermissionRevoked(); };
    watch.setupPermissionWatchdog();
  }
  ~Engine() { manager.stop(); }

  HotPlugPlatform sim;
  UserDefaults defaults;
  SettingsStore settings{defaults, sim};
  DiagnosticLogger log;
  testing::RecordingEngineServices fakes;
  testing::RecordingDispatchComponents components{fakes.log};
  EventTapLivenessMonitor liveness{sim, nullptr, &log};
  EventTapManager manager{sim, settings, liveness, components, EngineServices::shared(), &log};
  AccessibilityHelper helper{sim.accessibilityTrust(), sim.eventTaps(), sim.systemTools(), sim.mainScheduler(),
                             defaults};
  EventTapSafetyWatchdog watchdog{{sim.clock(), sim.mainScheduler(), sim.powerEvents(), manager, helper, settings,
                                   EngineServices::shared(), log, [this] { detector.checkHealth(); }}};
  AccessibilityDesyncDetector detector{
      {sim.clock(), sim.mainScheduler(), helper, manager, watchdog, settings, EngineServices::shared(), log}};
  AccessibilityPermissionWatch watch{{sim.clock(), sim.mainScheduler(), sim.permissionNotifications(),
                                      sim.workspace(), manager, helper, watchdog, detector, settings,
                                      EngineServices::shared(), log}};
};

// Real time for the input thread and the notifications, the same time for the engine's timers.
bool runUntil(Engine& engine, const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  qint64 simulated = 0;
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    QEventLoop loop;
    QTimer::singleShot(1, &loop, &QEventLoop::quit);
    loop.exec();
    const qint64 now = timer.elapsed();
    engine.sim.advance(double(now - simulated) / 1000.0);
    simulated = now;
  }
  return true;
}

// The engine must be on, with its switch, through everything the test does.
void expectOn(Engine& engine, const char* when) {
  EXPECT_TRUE(engine.settings.isEnabled()) << when;
  EXPECT_TRUE(engine.manager.isRunning()) << when;
  EXPECT_FALSE(engine.manager.wasAutoDisabledDueToPermissionLoss()) << when;
}

// Plugs a mouse whose node opens only 30 ms after its add, and expects it grabbed within 100 ms
// of that and the engine on meanwhile.
int plugSlowMouse(FakeInputDevices& fake, Engine& engine, const char* name) {
  FakeDeviceShape shape;
  shape.name = name;
  shape.closedAtAdd = true;
  const int mouse = fake.add(shape);
  runUntil(engine, [] { return false; }, 30);
  expectOn(engine, "while the new node is still closed");
  fake.setReadable(mouse, true);
  QElapsedTimer opened;
  opened.start();
  const bool grabbed = runUntil(engine, [&] { return fake.isGrabbed(mouse); }, 1000);
  std::string read;
  if (const EvdevInputReader* reader = engine.sim.linuxTaps().reader())
    for (const InputDeviceInfo& info : reader->devices()) read += " " + info.name;
  EXPECT_TRUE(grabbed) << name << " was never grabbed; read:" << read;
  EXPECT_LE(opened.elapsed(), 100) << name << " was grabbed only after " << opened.elapsed() << " ms";
  return mouse;
}

void plugAndUnplug(bool windowOpen) {
  SCOPED_TRACE(windowOpen ? "window open" : "window closed");
  FakeInputDevices fake;
  VirtualInputDevices output;
  LinuxInputIdle idle;
  const int first = fake.add({});
  Engine engine(fake, output, idle);
  QObject window;
  if (windowOpen) {
    // What an open settings window adds: it is shown, and its first-run screen waits for access.
    engine.fakes.settingsWindow.windowVisible = true;
    engine.watch.waitForAccessibilityPermission(&window, 0.25, {});
  }
  engine.manager.start();
  ASSERT_TRUE(runUntil(engine, [&] { return fake.isGrabbed(first); }, 2000));
  expectOn(engine, "at start");

  const int second = plugSlowMouse(fake, engine, "Second Mouse");
  runUntil(engine, [] { return false; }, 300);
  expectOn(engine, "after the second mouse");

  fake.remove(second);
  runUntil(engine, [] { return false; }, 300);
  expectOn(engine, "after unplugging the second mouse");
  EXPECT_TRUE(fake.isGrabbed(first));

  // The only mouse goes, and a new one comes whose node opens late: nothing switches off either.
  fake.remove(first);
  runUntil(engine, [] { return false; }, 300);
  expectOn(engine, "with no mouse at all");
  plugSlowMouse(fake, engine, "Only Mouse");
  runUntil(engine, [&] { return false; }, 2500);  // past the 2 s watch timer and the settle time
  expectOn(engine, "at the end");
  EXPECT_FALSE(engine.fakes.settingsWindow.repairSheet) << "nothing asked for the repair sheet";
}

// umockdev's nodes answer the owner's mode only to a process that is not root: the test drops to
// nobody in a process of its own before it makes its testbed.
TEST(HotPlugEndToEndTest, PluggingAndUnpluggingMiceNeverSwitchesTheEngineOffAndANewMouseIsGrabbedAtOnce) {
  if (!inOwnProcess()) {
    QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                          QFile::WriteOther | QFile::ExeOther);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), dir.path());
    environment.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
    const OwnProcessRun run = runInOwnProcess(environment, dir.filePath(QStringLiteral("run.log")));
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << run.output.toStdString();
    return;
  }
  if (::geteuid() == 0) {
    ASSERT_EQ(::setgid(65534), 0);
    ASSERT_EQ(::setuid(65534), 0);
  }
  plugAndUnplug(false);
  plugAndUnplug(true);
}

}  // namespace
}  // namespace corvane::test
