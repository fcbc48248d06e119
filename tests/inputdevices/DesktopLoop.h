#pragma once
// What the desktop-loop tests share: the saved settings they start with and what they read
// from the virtual devices' output.

#include "FakeInputDevices.h"
#include "InputDevicesFixture.h"

#include "engine/EventTapLivenessMonitor.h"
#include "platform/BuildSettings.h"
#include "snapping/RadialMenuManager.h"
#include "support/CompositorTestDesktop.h"
#include "support/LiveApplication.h"
#include "ui/MenuBarExtra.h"
#include "ui/OverlayPanel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <linux/input.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace corvane::test {

// Slow machines get time; a passing run waits far less.
inline constexpr int kLoopPatienceMs = 15000;

// A returning user's settings, with the engine on; nothing is sent anywhere from a test.
inline constexpr char kLoopSavedSettings[] =
    R"({"isEnabled":{"bool":true},"smoothScrollEnabled":{"bool":true},)"
    R"("automaticallyCheckForUpdates":{"bool":false},"enableAnalytics":{"bool":false},)"
    R"("hasCompletedQuickTutorial":{"bool":true}})";

// Whether `key` went down on the virtual keyboard after the first `from` events, with `modifier` held.
inline bool chordSince(const std::vector<input_event>& out, size_t from, uint16_t modifier, uint16_t key) {
  bool held = false;
  for (size_t i = from; i < out.size(); ++i) {
    if (out[i].type != EV_KEY) continue;
    if (out[i].code == modifier) held = out[i].value != 0;
    if (out[i].code == key && out[i].value == 1 && held) return true;
  }
  return false;
}

inline std::vector<input_event> outputSince(const std::vector<input_event>& out, size_t from) {
  return std::vector<input_event>(out.begin() + std::min(from, out.size()), out.end());
}

// The user's hand on the fake mouse. A step is done once the engine took it, or once it came out
// of the virtual devices and `settled` says the desktop knows where it led: at a pace the engine
// keeps up with on a busy machine.
class LoopHand {
 public:
  LoopHand(FakeInputDevices& input, int mouse, std::function<bool()> settled)
      : input_(input), mouse_(mouse), settled_(std::move(settled)) {}

  void send(std::vector<input_event> events) { input_.send(mouse_, std::move(events)); }
  // The engine's callback ran for the frame.
  bool sendTaken(std::vector<input_event> events) {
    const uint64_t before = liveness_.lastCallbackUptimeNanos();
    send(std::move(events));
    return waitFor([&] { return liveness_.lastCallbackUptimeNanos() != before; }, kLoopPatienceMs);
  }
  // A motion that reaches the desktop.
  bool moveThrough(int dx, int dy) {
    const size_t before = input_.pointerOutput().size();
    send({ev(EV_REL, REL_X, dx), ev(EV_REL, REL_Y, dy)});
    return waitFor([&] { return input_.pointerOutput().size() > before && settled_(); }, kLoopPatienceMs);
  }
  bool pressThrough(uint16_t button, bool down) {
    const size_t before = input_.pointerOutput().size();
    send({ev(EV_KEY, button, down ? 1 : 0)});
    return waitFor(
        [&] {
          const auto out = outputSince(input_.pointerOutput(), before);
          return std::any_of(out.begin(), out.end(), [&](const input_event& e) {
                   return e.type == EV_KEY && e.code == button && e.value == (down ? 1 : 0);
                 }) &&
                 settled_();
        },
        kLoopPatienceMs);
  }

 private:
  FakeInputDevices& input_;
  const int mouse_;
  std::function<bool()> settled_;
  EventTapLivenessMonitor& liveness_ = EventTapLivenessMonitor::shared();
};

// Chooses a radial slice with the pointer where it is and clicks at once, as a quick hand does: the
// click belongs to the window under the pointer, which `presses` counts, however late the menu's
// panel leaves the screen. `caughtUp` returns once the window system has reported what was done
// before it was called, so that the menu is on the window system's screen when the click goes out.
inline ::testing::AssertionResult clickRightAfterASliceReachesTheWindowBelow(
    LoopHand& hand, const std::function<std::optional<int>()>& presses,
    const std::function<bool()>& caughtUp) {
  RadialMenuManager& radial = RadialMenuManager::shared();
  const std::optional<int> before = presses();
  if (!before) return ::testing::AssertionFailure() << "the window below does not answer";
  if (!waitFor([&] { return !radial.isPanelVisible(); }, kLoopPatienceMs))
    return ::testing::AssertionFailure() << "an earlier menu never went";
  hand.send({ev(EV_KEY, BTN_EXTRA, 1)});
  if (!waitFor([&] { return radial.isVisible() && radial.isPanelVisible(); }, kLoopPatienceMs))
    return ::testing::AssertionFailure() << "the menu never showed";
  if (!caughtUp()) return ::testing::AssertionFailure() << "the window system never reported the menu shown";
  for (int i = 0; i < 8; ++i)
    if (!hand.sendTaken({ev(EV_REL, REL_X, 5), ev(EV_REL, REL_Y, 12)}))
      return ::testing::AssertionFailure() << "a move was not taken";
  if (!waitFor([&] { return radial.highlightedIndex().has_value(); }, kLoopPatienceMs))
    return ::testing::AssertionFailure() << "no slice highlighted";
  hand.send({ev(EV_KEY, BTN_EXTRA, 0)});
  if (!hand.pressThrough(BTN_LEFT, true)) return ::testing::AssertionFailure() << "the press never went out";
  if (!hand.pressThrough(BTN_LEFT, false)) return ::testing::AssertionFailure() << "the release never went out";
  if (!waitFor([&] { return presses() == *before + 1; }, kLoopPatienceMs))
    return ::testing::AssertionFailure() << "the click was lost";
  return ::testing::AssertionSuccess();
}

// Every overlay of the application knows it is on Xwayland, where no click passes through it, so
// that it leaves the screen at once when it closes.
inline ::testing::AssertionResult everyOverlayLeavesAtOnce() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* panel = qobject_cast<OverlayPanel*>(w); panel && panel->canPassInputThrough())
      return ::testing::AssertionFailure() << "an overlay takes itself for one that lets clicks through";
  return ::testing::AssertionSuccess();
}

// Opens the tray's window and clicks in `window`, outside it, with `click`: the window below
// has the click (`presses` counts it) and the tray's window goes away, as a menu does.
inline ::testing::AssertionResult trayWindowClosesOnAClickOutside(const QRect& window,
                                                                  const std::function<std::optional<int>()>& presses,
                                                                  const std::function<bool(QPoint)>& click) {
  auto* extra = qApp->findChild<MenuBarExtra*>();
  if (!extra) return ::testing::AssertionFailure() << "no tray";
  extra->showPopup();
  QWidget* popup = nullptr;
  auto shown = [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("menuBarExtraWindow") && w->isVisible()) popup = w;
    return popup != nullptr;
  };
  if (!waitFor(shown, kLoopPatienceMs)) return ::testing::AssertionFailure() << "the tray's window never showed";
  QPoint outside;
  for (const QPoint p : {window.center(), window.topLeft() + QPoint(30, 60), window.bottomRight() - QPoint(30, 30),
                         QPoint(window.left() + 30, window.bottom() - 30), QPoint(window.right() - 30, window.top() + 60)})
    if (outside.isNull() && !popup->frameGeometry().adjusted(-8, -8, 8, 8).contains(p)) outside = p;
  if (outside.isNull()) return ::testing::AssertionFailure() << "the tray's window covers the window below";
  const std::optional<int> before = presses();
  if (!before) return ::testing::AssertionFailure() << "the window below does not answer";
  if (!click(outside))
    return ::testing::AssertionFailure() << "the click never went out (at " << outside.x() << "," << outside.y()
                                         << ", the tray's window at " << popup->frameGeometry().x() << ","
                                         << popup->frameGeometry().y() << " " << popup->frameGeometry().width() << "x"
                                         << popup->frameGeometry().height() << ")";
  if (!waitFor([&] { return presses() == *before + 1; }, kLoopPatienceMs))
    return ::testing::AssertionFailure() << "the window below never had the click";
  if (!waitFor([&] { return !popup->isVisible(); }, kLoopPatienceMs))
    return ::testing::AssertionFailure() << "the tray's window stayed open";
  return ::testing::AssertionSuccess();
}

// Runs this test program's loop in a process of its own on a Wayland `desktop`, in the environment
// the launcher leaves there: the application's windows on Xwayland, the session Wayland's and
// `currentDesktop`'s, so that the windows and the pointer come from the compositor. `extra` adds
// what the loop itself needs. The application starts as a returning user's, sending nothing out.
inline void runTheLoopOn(const CompositorTestDesktop& desktop, const QString& currentDesktop,
                         const QProcessEnvironment& extra) {
  QProcessEnvironment env = desktop.waylandClientEnvironment();
  env.remove(QStringLiteral("UMOCKDEV_DIR"));
  const QProcessEnvironment x11 = desktop.x11ClientEnvironment();
  for (const QString& name :
       {QStringLiteral("DISPLAY"), QStringLiteral("XAUTHORITY"), QStringLiteral("QT_QPA_PLATFORM")})
    if (x11.contains(name)) env.insert(name, x11.value(name));
  env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
  env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), currentDesktop);
  env.insert(QStringLiteral("CORVANE_TEST_ENVIRONMENT"), QStringLiteral("0"));
  for (const char* address : {BuildSettings::kWebServiceVar, BuildSettings::kWebSiteVar,
                              BuildSettings::kFormRelayVar, BuildSettings::kFallbackCatalogVar})
    env.insert(QString::fromLatin1(address), "http://127.0.0.1:9");
  for (const QString& name : extra.keys()) env.insert(name, extra.value(name));
  const QString settingsFile =
      env.value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/Corvane/Corvane/defaults.json");
  QDir().mkpath(QFileInfo(settingsFile).absolutePath());
  QFile saved(settingsFile);
  ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
  saved.write(kLoopSavedSettings);
  saved.close();

  QTemporaryDir logs;
  const OwnProcessRun run = runInOwnProcess(env, logs.filePath(QStringLiteral("run.log")));
  ASSERT_TRUE(run.finished) << run.output.toStdString();
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString() << "\nThe compositor:\n" << desktop.log().toStdString();
  EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << run.output.toStdString();
  // The overlays' fades are carried out, not refused frame after frame.
  EXPECT_FALSE(run.output.contains(QLatin1String("does not support setting window opacity"))) << run.output.toStdString();
}

}  // namespace corvane::test
