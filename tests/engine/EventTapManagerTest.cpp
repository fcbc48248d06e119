#include "engine/EventTapManager.h"

#include "engine/FrontmostApplication.h"
#include "engine/RunningAppsMonitor.h"
#include "engine/support/TapManagerFixture.h"
#include "model/AppNotifications.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvane {
namespace {

using ::testing::ElementsAre;
using testing::TapManagerFixture;

const std::vector<std::string> kTeardown = {
    "mapper.reset",       "gestures.reset",     "edgeSnap.clear",      "snapPreview.hide",
    "windowDial.dismiss", "radialMenu.dismiss", "dropShelf.hideShelf", "dropShelf.hidePanel",
};

InputEvent move(QPointF at = QPointF(300, 300)) {
  return InputEvent(EventType::mouseMoved, at);
}

class EventTapManagerTest : public TapManagerFixture {
 protected:
  // What the liveness monitor does on a stall: detach, then report.
  void stall(double seconds) {
    liveness.detach();
    manager->handleLivenessFailure(EventTapLivenessMonitor::Failure::tapStalled(seconds));
  }
};

TEST_F(EventTapManagerTest, StartInstallsOneActiveHeadTapAndStopTearsDownInOrder) {
  manager->start();
  ASSERT_TRUE(manager->isRunning());
  auto installed = tap();
  ASSERT_TRUE(installed);
  EXPECT_EQ(installed->location(), EventTapLocation::hid);
  EXPECT_EQ(installed->placement(), TapPlacement::headInsert);
  EXPECT_EQ(installed->options(), TapOptions::active);
  EXPECT_EQ(installed->mask(), 0x0E4004FEu);
  EXPECT_TRUE(installed->isEnabled());
  EXPECT_EQ(EventTapManager::activeTapForSignalHandler.load(), installed.get());
  EXPECT_TRUE(liveness.isAttached());
  EXPECT_TRUE(logged("Core event tap successfully started and attached to runloop."));
  EXPECT_EQ(safety.healthChecks, 1);

  manager->start();  // running: nothing
  EXPECT_EQ(taps().createCount(), 1);

  calls.clear();
  manager->stop();
  EXPECT_FALSE(manager->isRunning());
  EXPECT_FALSE(installed->isValid());
  EXPECT_EQ(manager->eventTap(), nullptr);
  EXPECT_EQ(EventTapManager::activeTapForSignalHandler.load(), nullptr);
  EXPECT_FALSE(liveness.isAttached());
  EXPECT_EQ(calls.calls, kTeardown);
  EXPECT_TRUE(logged("Core event tap stopped."));
  EXPECT_EQ(safety.healthChecks, 2);

  // Stopped and without a tap: nothing logged, no health check.
  const size_t entries = log.entries().size();
  manager->stop();
  EXPECT_EQ(log.entries().size(), entries);
  EXPECT_EQ(safety.healthChecks, 2);
}

TEST_F(EventTapManagerTest, KeyboardsAreCapturedOnlyWhileAKeyboardFeatureNeedsThem) {
  // The default function-key mappings are a keyboard feature.
  EXPECT_TRUE(EventTapManager::keyCaptureWanted(settings));
  manager->start();
  EXPECT_TRUE(taps().keyCaptureWanted());

  settings.functionKeysEnabled.set(false);
  EXPECT_FALSE(taps().keyCaptureWanted());
  // An application that turns function keys back on for itself needs them again.
  AppException editor;
  editor.bundleIdentifier = QStringLiteral("org.kde.kate");
  editor.functionKeysEnabled = true;
  settings.exceptions.set({editor});
  EXPECT_TRUE(taps().keyCaptureWanted());
  settings.exceptions.set({});
  EXPECT_FALSE(taps().keyCaptureWanted());
  // A many-button mouse's keypad is one too.
  DeviceOverride keypad;
  keypad.mmoKeypadEnabled = true;
  settings.deviceOverrides.set({{QStringLiteral("5426-64-USB-Naga"), keypad}});
  EXPECT_TRUE(taps().keyCaptureWanted());
}

TEST_F(EventTapManagerTest, StartWithoutTrustIsSilentAndARefusedTapIsReported) {
  sim.simAccessibilityTrust().setTrusted(false);
  const size_t entries = log.entries().size();
  manager->start();
  EXPECT_FALSE(manager->isRunning());
  EXPECT_FALSE(manager->hasAccessibilityPermission());
  EXPECT_EQ(taps().createCount(), 0);
  EXPECT_EQ(log.entries().size(), entries);
  EXPECT_EQ(safety.healthChecks, 0);

  sim.simAccessibilityTrust().setTrusted(true);
  taps().setRefusesTaps(true);  // trusted, yet the system says no (the ghost state)
  manager->start();
  EXPECT_FALSE(manager->isRunning());
  EXPECT_FALSE(manager->hasAccessibilityPermission());
  EXPECT_TRUE(
      logged("Failed to create event tap. The virtual input device could not be created. Possible missing "
             "input-device access (/dev/uinput)."));
  EXPECT_EQ(safety.healthChecks, 1);
}

TEST_F(EventTapManagerTest, CallbackStampsTheHeartbeatAndPassesWhileNotEngaged) {
  manager->start();
  sim.simClock().advance(2.0);
  const InputEvent event = move();
  taps().deliver(event);
  EXPECT_EQ(liveness.lastCallbackUptimeNanos(), uint64_t(sim.clock().now() * 1e9));

  // Without a manager the event passes untouched.
  InputEvent copy = event;
  EXPECT_EQ(EventTapManager::eventTapCallback(nullptr, EventType::mouseMoved, copy), TapVerdict::pass);
  EXPECT_EQ(copy, event);
}

TEST_F(EventTapManagerTest, TwoTimeoutsAreReenabledAndTheThirdWithinFiveSecondsTrips) {
  manager->start();
  auto installed = tap();
  // Between the liveness monitor's ticks, so that it never sees the tap off.
  sim.advance(0.02);
  for (double wait : {0.0, 1.95}) {
    sim.advance(wait);
    calls.clear();
    taps().timeOut(*installed);
    EXPECT_FALSE(installed->isEnabled());
    sim.advance(0.049);
    EXPECT_FALSE(installed->isEnabled()) << "re-enabled only after 0.05 s";
    sim.advance(0.001);
    EXPECT_TRUE(installed->isEnabled());
    EXPECT_THAT(calls.calls, ElementsAre("gestures.tapReenabled"));
  }
  const auto messages = logMessages();
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "Event tap re-enabled after timeout."), 2);
  EXPECT_FALSE(safety.tripped);

  sim.advance(0.95);
  taps().timeOut(*installed);
  sim.advance(0.1);
  EXPECT_TRUE(safety.tripped);
  EXPECT_THAT(
      safety.reasons,
      ElementsAre(QStringLiteral("Event tap timed out 3 times in 5s. Paused to prevent mouse stalling.")));
  EXPECT_FALSE(settings.isEnabled());
  EXPECT_FALSE(manager->isRunning());
  EXPECT_FALSE(installed->isValid());
}

// The liveness monitor ticks while a timed-out tap waits for its owner: for the 50 ms of its
// re-enable, and before that for as long as the main thread takes to hear of the time-out (on a
// starved machine, seconds). The same tap goes on, with the held buttons and gestures it had, one
// time-out is counted, and nothing reads as a revoked permission.
TEST_F(EventTapManagerTest, ALivenessTickWhileATimedOutTapWaitsForItsOwnerLeavesTheTapAlone) {
  for (double heardAfter : {0.0, 6.0}) {
    SCOPED_TRACE(heardAfter);
    settings.isEnabled.set(true);
    makeManager();
    manager->start();
    auto installed = tap();
    sim.advance(0.09);
    calls.clear();
    safety.timeouts.clear();
    taps().timeOut(*installed, false);
    sim.advance(0.02);  // a tick sees the tap off
    sim.advance(heardAfter);
    taps().tellTimedOut(*installed);
    EXPECT_FALSE(installed->isEnabled());
    sim.advance(0.05);
    EXPECT_TRUE(installed->isEnabled());
    EXPECT_EQ(tap(), installed);
    EXPECT_TRUE(manager->isRunning());
    EXPECT_TRUE(manager->hasAccessibilityPermission());
    EXPECT_TRUE(liveness.isAttached());
    EXPECT_EQ(safety.timeouts.size(), 1u);
    EXPECT_FALSE(safety.tripped);
    EXPECT_THAT(calls.calls, ElementsAre("gestures.tapReenabled")) << "nothing was torn down";
    sim.advance(1.0);
    EXPECT_EQ(tap(), installed);
    const auto messages = logMessages();
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const std::string& m) { return m.find("force-detached") != std::string::npos; }),
              0);
  }
}

TEST_F(EventTapManagerTest, DisableByUserInputOrAnUntrustedTimeoutTakesTheRevocationPath) {
  for (bool byUserInput : {true, false}) {
    SCOPED_TRACE(byUserInput ? "user input" : "untrusted time-out");
    settings.isEnabled.set(true);
    makeManager();
    manager->start();
    auto installed = tap();
    fakes.settingsWindow.windowVisible = !byUserInput;
    int sheets = 0;
    QObject context;
    QObject::connect(&AppNotifications::shared(), &AppNotifications::showAccessibilityRepairSheet, &context,
                     [&] { ++sheets; });
    if (byUserInput) {
      taps().disableByUserInput(*installed);
    } else {
      sim.simAccessibilityTrust().setTrusted(false);
      taps().timeOut(*installed);
    }
    // At once: the tap is off; the rest waits for the next main-loop turn.
    EXPECT_FALSE(installed->isEnabled());
    EXPECT_TRUE(settings.isEnabled());
    sim.runDue();
    EXPECT_FALSE(settings.isEnabled());
    EXPECT_TRUE(manager->wasAutoDisabledDueToPermissionLoss());
    EXPECT_FALSE(manager->hasAccessibilityPermission());
    EXPECT_FALSE(manager->isRunning());
    EXPECT_FALSE(installed->isValid());
    EXPECT_EQ(manager->lastRevocationTimestamp(), sim.clock().now());
    // The repair sheet is asked for only when the settings window is on screen.
    EXPECT_EQ(sheets, byUserInput ? 0 : 1);
    EXPECT_EQ(fakes.settingsWindow.repairSheet, !byUserInput);
    sim.simAccessibilityTrust().setTrusted(true);
  }
}

TEST_F(EventTapManagerTest, ThreeStallsWithinThirtySecondsRestartSilentlyAndTheFourthTrips) {
  manager->start();
  for (double at : {0.0, 10.0, 20.0}) {
    sim.advance(at == 0.0 ? 0.0 : 10.0 - 0.1);
    auto before = tap();
    stall(4.56);
    EXPECT_FALSE(manager->isRunning());
    EXPECT_FALSE(before->isValid());
    sim.advance(0.1);
    EXPECT_TRUE(manager->isRunning()) << "restart after 0.1 s at " << at;
    EXPECT_NE(tap(), before);
  }
  EXPECT_TRUE(logged("Event tap stalled (4.6s). Performing silent background auto-recovery (3/3)."));
  EXPECT_TRUE(logged("Silent auto-recovery succeeded. Core event tap operational."));

  sim.advance(9.0);  // 29.1 s after the first stall: it still counts
  stall(5.04);
  sim.advance(1.0);
  EXPECT_FALSE(manager->isRunning());
  EXPECT_THAT(safety.reasons,
              ElementsAre(QStringLiteral("Event tap stalled 4 times in 30s (last stall: 5.0s)")));
  EXPECT_TRUE(logged("Circuit breaker tripped: Event tap stalled 4 times in 30s (last stall: 5.0s)"));
}

TEST_F(EventTapManagerTest, StallsOlderThanTheWindowAreForgottenAndNoRestartRunsWhileSwitchedOff) {
  manager->start();
  for (int i = 0; i < 4; ++i) {
    stall(5);
    sim.advance(10.1);  // each stall is more than 30 s after the one three back
  }
  EXPECT_FALSE(safety.tripped);
  EXPECT_TRUE(manager->isRunning());

  settings.isEnabled.set(false);
  stall(5);
  sim.advance(1.0);
  EXPECT_FALSE(manager->isRunning());
}

TEST_F(EventTapManagerTest, LivenessFailureWithoutTrustOrProbeRevokes) {
  struct Row {
    const char* name;
    EventTapLivenessMonitor::Failure failure;
    bool trusted, probeWorks, reconnects;
  };
  const Row rows[] = {
      {"revoked, trusted: quiet reconnect", EventTapLivenessMonitor::Failure::permissionRevoked(), true, true,
       true},
      {"revoked, untrusted", EventTapLivenessMonitor::Failure::permissionRevoked(), false, true, false},
      {"revoked, probe refused", EventTapLivenessMonitor::Failure::permissionRevoked(), true, false, false},
      {"stalled, probe refused", EventTapLivenessMonitor::Failure::tapStalled(5), true, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    settings.isEnabled.set(true);
    sim.simAccessibilityTrust().setTrusted(true);
    taps().setRefusesTaps(false);
    makeManager();
    manager->start();
    sim.simAccessibilityTrust().setTrusted(row.trusted);
    taps().setRefusesTaps(!row.probeWorks);
    liveness.detach();
    manager->handleLivenessFailure(row.failure);
    if (row.reconnects) taps().setRefusesTaps(false);
    sim.advance(0.2);
    EXPECT_EQ(manager->isRunning(), row.reconnects);
    EXPECT_EQ(settings.isEnabled(), row.reconnects);
    EXPECT_EQ(manager->wasAutoDisabledDueToPermissionLoss(), !row.reconnects);
  }
}

TEST_F(EventTapManagerTest, TheMonitorsStallReportRestartsTheTapEndToEnd) {
  manager->start();
  sim.advance(0.05);  // the monitor's timer starts on its queue
  auto stalled = tap();
  stalled->setSilenced(true);  // enabled, but the system no longer calls it
  for (int i = 0; i < 60 && manager->eventTap() == stalled; ++i) {
    taps().deliver(move(QPointF(300 + i, 300)));
    sim.advance(0.1);
  }
  EXPECT_FALSE(stalled->isValid());
  sim.advance(0.2);
  ASSERT_TRUE(manager->isRunning());
  EXPECT_NE(tap(), stalled);
  EXPECT_TRUE(logged("Silent auto-recovery succeeded. Core event tap operational."));
}

TEST_F(EventTapManagerTest, SignalHandlerDisablesTheCurrentTapOnly) {
  EventTapManager::disableTapFromSignalHandler(nullptr);  // no tap: nothing happens
  manager->start();
  auto installed = tap();
  EventTapManager::disableTapFromSignalHandler(nullptr);
  EXPECT_FALSE(installed->isEnabled());
  EXPECT_TRUE(installed->isValid());

  manager.reset();  // a destroyed manager leaves no handle behind
  EXPECT_EQ(EventTapManager::activeTapForSignalHandler.load(), nullptr);
  EXPECT_FALSE(installed->isValid());
}

// --- the application a wheel event is meant for ---

class ResolveTargetTest : public TapManagerFixture {
 protected:
  ResolveTargetTest() {
    SimDesktop& d = sim.desktop();
    d.addApplication(app(10, "org.example.Front", "Front"));
    d.addApplication(app(20, "org.example.Back", "Back"));
    // Without a desktop entry, as xeyes or a tool of one's own: named by its windows' class.
    RunningApplication nameless = app(30, "", "Nameless");
    nameless.executablePath = QStringLiteral("/opt/tools/nameless-tool");
    d.addApplication(nameless);
    d.addWindow(30, QRectF(0, 0, 100, 100), "nameless over back");
    d.addWindow(10, QRectF(600, 0, 400, 400), "front");
    ours = d.addWindow(sim.desktop().ownPid(), QRectF(1200, 0, 200, 200), "ours");
    d.addWindow(20, QRectF(0, 0, 500, 500), "back");
    d.setFrontmostPid(10);
  }
  static RunningApplication app(int32_t pid, const char* id, const char* name) {
    RunningApplication a;
    a.pid = pid;
    a.bundleIdentifier = id;
    a.localizedName = name;
    return a;
  }
  // Our window stays listed; without it the list shows none of ours (our native Wayland windows
  // beside the X server's list).
  void showOurWindow(bool shown) {
    SimDesktop& d = sim.desktop();
    if (!shown) {
      d.removeWindow(ours);
    } else if (!d.window(ours)) {
      ours = d.addWindow(d.ownPid(), QRectF(1200, 0, 200, 200), "ours");
    }
  }
  void addException() {
    AppException e;
    e.id = QUuid::createUuid();
    e.bundleIdentifier = QStringLiteral("org.example.Back");
    e.smoothScrollEnabled = false;
    settings.exceptions.set({e});
  }
  uint32_t ours = 0;  // our own window
};

TEST_F(ResolveTargetTest, Table) {
  struct Row {
    const char* name;
    bool exceptions, screenAccess;
    std::optional<int32_t> frontmost;
    QPointF point;
    std::optional<QString> expected;
    bool ourWindowListed = true;
  };
  const QString front = QStringLiteral("org.example.Front"), back = QStringLiteral("org.example.Back"),
                own = QStringLiteral("com.corvane.Corvane");
  const Row rows[] = {
      {"no exception: frontmost even over another window", false, true, 10, QPointF(200, 200), front},
      {"exception: the window's owner", true, true, 10, QPointF(200, 200), back},
      {"exception, no screen-capture access", true, false, 10, QPointF(200, 200), front},
      {"exception, over the frontmost window", true, true, 10, QPointF(700, 100), front},
      {"exception, over our own window", true, true, 10, QPointF(1300, 100), own},
      {"exception, owner without a desktop entry: its own key, not the window below", true, true, 10,
       QPointF(50, 50), QStringLiteral("nameless-tool")},
      {"exception, over no window", true, true, 10, QPointF(1500, 900), front},
      {"the right edge belongs to the neighbour", true, true, 10, QPointF(500, 200), front},
      // Our settings window in front: the wheel still reaches the window under the pointer, which
      // may be one that never becomes frontmost (it takes no focus, as xeyes).
      {"we are frontmost, over another application's window", true, true, 1, QPointF(200, 200), back},
      {"we are frontmost, over a window without a desktop entry", true, true, 1, QPointF(50, 50),
       QStringLiteral("nameless-tool")},
      {"we are frontmost, over our own window", true, true, 1, QPointF(1300, 100), own},
      {"we are frontmost, over no window", true, true, 1, QPointF(1500, 900), own},
      {"we are frontmost, no exception", false, true, 1, QPointF(200, 200), own},
      {"we are frontmost, the list shows none of our windows", true, true, 1, QPointF(200, 200), own, false},
      {"another is frontmost, the list shows none of our windows", true, true, 10, QPointF(200, 200), back,
       false},
      {"nothing frontmost, no exception", false, true, std::nullopt, QPointF(200, 200), std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    settings.exceptions.set({});
    if (row.exceptions) addException();
    sim.simWindowList().setScreenCaptureAccess(row.screenAccess);
    sim.desktop().setFrontmostPid(row.frontmost);
    showOurWindow(row.ourWindowListed);
    EXPECT_EQ(manager->resolveTargetBundleID(row.point), row.expected);
  }
}

// An application without a desktop entry is known by one key wherever its settings are looked
// up: the scroll path over its window, the frontmost application's lookups (cursor, buttons,
// keys, radial menu) and the running-application list that the exceptions are added from.
TEST_F(ResolveTargetTest, AnApplicationWithoutADesktopEntryHasOneKeyForEveryLookup) {
  const std::optional<RunningApplication> nameless = sim.workspace().runningApplication(30);
  ASSERT_TRUE(nameless);
  const std::optional<RunningAppsMonitor::AppInfo> listed = RunningAppsMonitor::appInfo(*nameless, sim.workspace());
  ASSERT_TRUE(listed);
  AppException own;
  own.id = QUuid::createUuid();
  own.bundleIdentifier = listed->bundleIdentifier;
  own.appName = listed->name;
  own.smoothScrollEnabled = false;
  AppException back;
  back.id = QUuid::createUuid();
  back.bundleIdentifier = QStringLiteral("org.example.Back");
  back.scrollSpeed = 4.0;

  // Over its window, with the other application frontmost.
  settings.exceptions.set({back, own});
  const std::optional<QString> scrolled = manager->resolveTargetBundleID(QPointF(50, 50));
  ASSERT_TRUE(scrolled);
  const AppException* found = settings.exceptionFor(*scrolled);
  ASSERT_NE(found, nullptr) << scrolled->toStdString();
  EXPECT_EQ(found->id, own.id);
  // Frontmost itself.
  sim.desktop().setFrontmostPid(30);
  EXPECT_EQ(frontmostApplicationKey(sim.workspace()), *scrolled);
  sim.desktop().setFrontmostPid(10);

  // Without its own exception, the one of the application whose window lies below does not leak over it.
  settings.exceptions.set({back});
  const std::optional<QString> alone = manager->resolveTargetBundleID(QPointF(50, 50));
  ASSERT_TRUE(alone);
  EXPECT_EQ(settings.exceptionFor(*alone), nullptr) << alone->toStdString();
  EXPECT_EQ(*alone, *scrolled);
}

}  // namespace
}  // namespace corvane
