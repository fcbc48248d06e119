#pragma once
// What the desktop-loop tests share: the saved settings they start with and what they read
// from the virtual devices' output.

#include "FakeInputDevices.h"
#include "InputDevicesFixture.h"

#include "engine/EventTapLivenessMonitor.h"
#include "platform/BuildSettings.h"
#include "platform/linux/ScreenMapping.h"
#include "model/SettingsStore.h"
#include "snapping/RadialMenuManager.h"
#include "snapping/WindowRadialDialManager.h"
#include "support/CompositorTestDesktop.h"
#include "support/LiveApplication.h"
#include "ui/MenuBarExtra.h"
#include "ui/OverlayPanel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <linux/input.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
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

// The scale a loop runs at. Xwayland's Xft.dpi (a desktop's font DPI or text scaling) sets Qt's
// scale, and Qt's points are then that many of the compositor's pixels, unless Xwayland works in
// device pixels itself (`kLoopPixelsVariable` then says how many there are to a point).
inline constexpr char kLoopDpiVariable[] = "CORVANE_LOOP_DPI";
inline constexpr char kLoopPixelsVariable[] = "CORVANE_LOOP_PIXELS_PER_POINT";
inline constexpr int kLoopDpis[] = {96, 120, 192};
inline double loopQtScale() {
  const int dpi = qEnvironmentVariableIntValue(kLoopDpiVariable);
  return dpi > 0 ? dpi / 96.0 : 1.0;
}
// The compositor's pixels to one of Qt's points.
inline double loopScale() {
  bool ok = false;
  const double pixels = qEnvironmentVariable(kLoopPixelsVariable).toDouble(&ok);
  return ok && pixels > 0 ? pixels : loopQtScale();
}
// How far the hand moves, in the compositor's pixels, for a gesture of `points`: the same gesture
// at every scale.
inline int px(double points) {
  return int(std::lround(points * loopScale()));
}

// Where a snap to a half of `area` (the compositor's pixels) puts a window at `scale`: the outer
// margin and the inner gap between the halves are points, as on X11.
enum class SnapHalf { left, right, bottom };
inline QRectF snappedHalf(const QRectF& area, SnapHalf half, double scale, double margin, double gap) {
  const double m = margin * scale, g = gap * scale;
  const QRectF inner = area.adjusted(m, m, -m, -m);
  const double width = (inner.width() - g / 2) / 2, height = (inner.height() - g / 2) / 2;
  switch (half) {
    case SnapHalf::left:
      return QRectF(inner.left(), inner.top(), width, inner.height());
    case SnapHalf::right:
      return QRectF(inner.right() - width, inner.top(), width, inner.height());
    case SnapHalf::bottom:
      return QRectF(inner.left(), inner.bottom() - height, inner.width(), height);
  }
  return {};
}

// Whether a window's frame fills `zone`, to within the pixel that rounding to whole pixels takes.
inline bool fills(const std::optional<QRect>& frame, const QRectF& zone) {
  if (!frame) return false;
  const QRectF f(*frame);
  auto near = [](double a, double b) { return std::abs(a - b) <= 1.0; };
  return near(f.left(), zone.left()) && near(f.top(), zone.top()) && near(f.right(), zone.right()) &&
         near(f.bottom(), zone.bottom());
}

inline std::string frameText(const std::optional<QRect>& r) {
  if (!r) return "no frame";
  return QStringLiteral("%1x%2+%3+%4").arg(r->width()).arg(r->height()).arg(r->x()).arg(r->y()).toStdString();
}

inline std::string frameText(const QRectF& r) {
  return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()).toStdString();
}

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

// Opens the window dial with a middle click where the pointer is and closes it with Escape typed on
// `keyboard`, which is the desktop's (no keyboard feature on) until the dial takes it and again
// once the dial has left.
inline ::testing::AssertionResult escapeTypedIntoTheDialClosesIt(LoopHand& hand, FakeInputDevices& input,
                                                                 int keyboard) {
  WindowRadialDialManager& dial = WindowRadialDialManager::shared();
  SettingsStore::shared().functionKeysEnabled.set(false);
  if (!waitFor([&] { return !input.isGrabbed(keyboard); }, kLoopPatienceMs))
    return ::testing::AssertionFailure() << "the keyboard was taken with no keyboard feature on";
  hand.send({ev(EV_KEY, BTN_MIDDLE, 1)});
  hand.send({ev(EV_KEY, BTN_MIDDLE, 0)});
  if (!waitFor([&] { return dial.isVisible() && input.isGrabbed(keyboard); }, kLoopPatienceMs))
    return ::testing::AssertionFailure() << "the dial did not open with the keyboard taken";
  input.send(keyboard, {ev(EV_KEY, KEY_ESC, 1)});
  input.send(keyboard, {ev(EV_KEY, KEY_ESC, 0)});
  const bool closed =
      waitFor([&] { return !dial.isPanelVisible() && !input.isGrabbed(keyboard); }, kLoopPatienceMs);
  SettingsStore::shared().functionKeysEnabled.set(true);
  if (!closed) return ::testing::AssertionFailure() << "the dial stayed open, or kept the keyboard";
  return ::testing::AssertionSuccess();
}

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
// has the click (`presses` counts it) and the tray's window goes away, as a menu does. `window`
// and the clicks are in the desktop's pixels, which `mapping` takes Qt's points to.
inline ::testing::AssertionResult trayWindowClosesOnAClickOutside(const QRect& window,
                                                                  const std::function<std::optional<int>()>& presses,
                                                                  const std::function<bool(QPoint)>& click,
                                                                  const ScreenMapping& mapping = {}) {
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
  // Inside the window, clear of its edges (a title bar), outside the tray's window however large
  // the scale makes it.
  const QRectF tray = mapping.toNative(QRectF(popup->frameGeometry().adjusted(-8, -8, 8, 8)));
  QPoint outside;
  for (int y = window.top() + 60; outside.isNull() && y < window.bottom() - 30; y += 20)
    for (int x = window.left() + 30; outside.isNull() && x < window.right() - 30; x += 20)
      if (!tray.contains(QPointF(x, y))) outside = QPoint(x, y);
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

// The loop at each scale a desktop's font DPI gives Xwayland, with the same expectations in points.
inline void runTheLoopAtEveryScaleOn(CompositorTestDesktop& desktop, const QString& currentDesktop,
                                     QProcessEnvironment extra) {
  for (const int dpi : kLoopDpis) {
    SCOPED_TRACE(QStringLiteral("Xft.dpi %1").arg(dpi).toStdString());
    ASSERT_TRUE(desktop.setXftDpi(dpi));
    extra.insert(QString::fromLatin1(kLoopDpiVariable), QString::number(dpi));
    runTheLoopOn(desktop, currentDesktop, extra);
  }
}

}  // namespace corvane::test
