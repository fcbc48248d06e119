// The desktop loop on KDE Plasma under Wayland: a fake mouse -> the real application, which takes
// the pointer position from a headless KWin (its script's reports) and shows its own windows
// through Xwayland, as the launcher runs it there -> its virtual pointer and keyboard replayed
// into KWin through KWin's fake-input protocol, so that KWin's pointer moves and its focused
// window gets the keys as a user's would. The cases are those where the position matters while
// the application holds motion back (the radial menu, a gesture), where its overlays must leave
// the focus with the window the user works in (the menu, the trail, the window dial, the shelf),
// and where another client holds the pointer for a drag (KWin moving a window, whose own edge
// tiling is off; an application taking a press).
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
#include "platform/WindowSystem.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/wayland/CompositorSession.h"
#include "shelf/DropShelfPanel.h"
#include "shelf/DropShelfStore.h"
#include "snapping/GestureTrailPanel.h"
#include "snapping/RadialMenuManager.h"
#include "snapping/WindowRadialDialManager.h"
#include "support/CompositorTestDesktop.h"
#include "support/LiveApplication.h"
#include "support/TestWindowClient.h"
#include "ui/OverlayPanel.h"
#include "ui/SettingsWindowController.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QWidget>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace corvane {
namespace kwinloop {
namespace {

using test::chordSince;
using test::ev;
using test::outputSince;

constexpr int kPatienceMs = test::kLoopPatienceMs;
constexpr char kPointerVariable[] = "CORVANE_LOOP_FAKE_POINTER";
const QSize kScreen(1280, 800);
// The middle button opens the window dial.
constexpr int64_t kDialButton = 2;

// This process's environment without the umockdev preload, for the programs it starts.
QStringList plainEnvironment() {
  QStringList env;
  for (const QString& entry : QProcess::systemEnvironment())
    if (!entry.startsWith(QLatin1String("LD_PRELOAD=")) && !entry.startsWith(QLatin1String("UMOCKDEV_")))
      env << entry;
  return env;
}

QString describe(const ManagedWindow* w) {
  if (!w) return QStringLiteral("no window");
  return QStringLiteral("\"%1\" of pid %2").arg(w->title).arg(w->pid);
}

QString describe(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Every window KWin made active while it watched, as the application learned it.
class ActiveWindowWatch {
 public:
  explicit ActiveWindowWatch(CompositorSession& kwin) : kwin_(kwin) {
    connection_ =
        QObject::connect(&kwin, &ActiveWindowSource::activeWindowChanged, &kwin, [this] { note(); });
    note();
  }
  ~ActiveWindowWatch() { QObject::disconnect(connection_); }
  ActiveWindowWatch(const ActiveWindowWatch&) = delete;
  ActiveWindowWatch& operator=(const ActiveWindowWatch&) = delete;

  // The windows seen active that were not `pid`'s, and the current one when it is not.
  QStringList othersThan(qint64 pid) {
    note();
    QStringList others;
    for (const auto& [owner, what] : seen_)
      if (owner != pid) others << what;
    return others;
  }

 private:
  void note() {
    const std::shared_ptr<const WindowSnapshot> snapshot = kwin_.snapshot();
    const ManagedWindow* active = snapshot->activeWindow();
    seen_.emplace_back(active ? active->pid : 0, describe(active));
  }

  CompositorSession& kwin_;
  QMetaObject::Connection connection_;
  std::vector<std::pair<qint64, QString>> seen_;
};

void runTheLoop() {
  // Made once for the process, as the application's own objects are.
  auto* input = new test::FakeInputDevices;
  test::FakeDeviceShape shape;
  shape.name = "Loop Mouse";
  const int mouse = input->add(shape);
  const int keyboard = input->add(test::FakeDeviceShape::keyboardNamed("Loop Keyboard"));
  auto* replay =
      new test::KWinInputReplay(qEnvironmentVariable(kPointerVariable), plainEnvironment(), kScreen);
  ASSERT_TRUE(replay->isConnected());
  // Both devices' writes in one stream, in the order they were made.
  input->onOutput = [replay](const std::vector<input_event>& events) { replay->post(events); };
  auto* platform = new LinuxPlatform;
  Platform::setCurrent(platform);

  test::LiveApplication app;
  app.launch();
  // Qt took Xwayland's font DPI for its scale, as on a desktop set so.
  const double scale = test::loopScale();
  ASSERT_DOUBLE_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), test::loopQtScale());
  if (QWidget* window = SettingsWindowController::shared().window()) window->hide();
  SettingsStore& settings = SettingsStore::shared();
  std::vector<ButtonMapping> mappings = ButtonMapping::defaults();
  for (ButtonMapping& m : mappings)
    if (m.event.buttonNumber == kDialButton && m.event.trigger == ButtonTrigger::click)
      m.action = ButtonAction::systemAction(SystemAction::showWindowRadialDial);
  settings.buttonMappings.set(mappings);
  settings.radialMenuItems.set(RadialMenuItem::defaults());
  settings.gestureRules.set(GestureRule::defaultRules());
  ASSERT_TRUE(test::waitFor([&] { return EventTapManager::shared().isRunning() && input->isGrabbed(mouse); },
                            kPatienceMs));
  CompositorSession* kwin = platform->compositor();
  ASSERT_TRUE(kwin) << "the application did not take its windows and pointer from KWin";
  ASSERT_TRUE(test::waitFor([&] { return kwin->isConnected() && kwin->pointerPosition(); }, kPatienceMs))
      << kwin->limitation().toStdString();
  // The application has paired the compositor's screens with Qt's, as it does once they are reported.
  ASSERT_TRUE(test::waitFor([&] { return !kwin->screenMapping().screens().isEmpty(); }, kPatienceMs));

  // Everything the virtual devices sent has reached KWin, and the application knows where that led.
  auto fresh = [&] {
    if (replay->replayed() < input->pointerOutput().size() + input->keyboardOutput().size()) return false;
    return kwin->pointerPosition() == kwin->screenMapping().toGlobal(QPointF(replay->pointer()));
  };
  auto warp = [&](QPoint to) { return replay->warp(to) && test::waitFor(fresh, kPatienceMs); };
  test::LoopHand hand(*input, mouse, fresh);

  // The window the user works in: a native Wayland application's.
  QProcessEnvironment clientEnvironment;
  for (const QString& entry : plainEnvironment())
    clientEnvironment.insert(entry.section('=', 0, 0), entry.section('=', 1));
  clientEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
  test::TestWindowClient editor(clientEnvironment);
  ASSERT_TRUE(editor.open("e", "Loop editor", QRect(0, 0, 400, 300)));
  auto editorFrame = [&]() -> std::optional<QRect> {
    for (const ManagedWindow& w : kwin->snapshot()->windows)
      if (w.pid == editor.pid() && w.onScreen && !w.frameRect.isEmpty()) return w.frameRect;
    return std::nullopt;
  };
  auto activeWindow = [&] { return describe(kwin->snapshot()->activeWindow()).toStdString(); };
  auto editorIsActive = [&] {
    const ManagedWindow* active = kwin->snapshot()->activeWindow();
    return active && active->pid == editor.pid();
  };
  // Once KWin has reported a change the editor asked for now, it has reported what it did
  // before: the editor's next title is the mark.
  int marks = 0;
  auto reportedSoFar = [&] {
    const QString title = QStringLiteral("Loop editor %1").arg(++marks);
    if (!editor.setTitle("e", title)) return false;
    return test::waitFor(
        [&] {
          for (const ManagedWindow& w : kwin->snapshot()->windows)
            if (w.pid == editor.pid() && w.title == title) return true;
          return false;
        },
        kPatienceMs);
  };
  // Corvane's overlays are off the screen for KWin too: Xwayland has unmapped what Qt hid (a round
  // trip on Qt's own connection) and KWin has reported since. Until then one of them, even a
  // click-through one, takes the presses meant for the Wayland windows below it: KWin does not
  // go by an X window's input shape.
  auto shownOverlays = [] {
    QStringList shown;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<OverlayPanel*>(w) && w->isVisible() && !qobject_cast<DropShelfPanel*>(w))
        shown << w->objectName();
    return shown.join(QStringLiteral(", ")).toStdString();
  };
  auto overlaysGone = [&] {
    if (!test::waitFor([&] { return shownOverlays().empty(); }, kPatienceMs)) return false;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return false;
    xcb_connection_t* c = x11->connection();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return reportedSoFar();
  };
  // Where a snap to a half of the screen puts the editor: KWin's headless screen has no panel.
  auto snappedHalf = [&](test::SnapHalf half) {
    return test::snappedHalf(QRectF(QPointF(), QSizeF(kScreen)), half, scale, settings.windowSnapOuterMargin(),
                             settings.windowSnapInnerGap());
  };
  auto chordsOf = [&](const QString& chord) { return editor.keys("e").value_or(QStringList()).count(chord); };
  ASSERT_TRUE(test::waitFor([&] { return editorFrame().has_value(); }, kPatienceMs));
  {
    SCOPED_TRACE("the editor made active by a click on its title bar, through the loop");
    const QRect frame = *editorFrame();
    ASSERT_TRUE(warp(QPoint(frame.center().x(), frame.top() + 12)));
    ASSERT_TRUE(hand.pressThrough(BTN_LEFT, true));
    ASSERT_TRUE(hand.pressThrough(BTN_LEFT, false));
    ASSERT_TRUE(test::waitFor(editorIsActive, kPatienceMs)) << "active: " << activeWindow();
  }

  {
    SCOPED_TRACE("the radial menu: hold the forward button, move towards a slice, let go");
    ActiveWindowWatch watch(*kwin);
    const QPoint start(300, 500);
    ASSERT_TRUE(warp(start));
    const size_t keys = input->keyboardOutput().size();
    const int copies = chordsOf(QStringLiteral("Ctrl+C"));
    RadialMenuManager& radial = RadialMenuManager::shared();
    hand.send({ev(EV_KEY, BTN_EXTRA, 1)});
    ASSERT_TRUE(test::waitFor([&] { return radial.isVisible(); }, kPatienceMs));
    // "Copy", the fourth slice of eight, lies between 135 and 180 degrees clockwise from 12 o'clock.
    for (int i = 0; i < 8; ++i)
      ASSERT_TRUE(hand.sendTaken({ev(EV_REL, REL_X, test::px(5)), ev(EV_REL, REL_Y, test::px(12))}));
    EXPECT_TRUE(test::waitFor([&] { return radial.highlightedIndex() == 3; }, kPatienceMs))
        << "highlighted " << radial.highlightedIndex().value_or(-1);
    ASSERT_TRUE(test::waitFor([&] { return radial.isPanelVisible(); }, kPatienceMs));
    ASSERT_TRUE(reportedSoFar());
    EXPECT_TRUE(editorIsActive()) << "with the menu shown, active: " << activeWindow();
    hand.send({ev(EV_KEY, BTN_EXTRA, 0)});
    EXPECT_TRUE(test::waitFor([&] { return chordSince(input->keyboardOutput(), keys, KEY_LEFTCTRL, KEY_C); },
                              kPatienceMs))
        << "no Ctrl+C on the virtual keyboard";
    EXPECT_TRUE(test::waitFor([&] { return chordsOf(QStringLiteral("Ctrl+C")) == copies + 1; }, kPatienceMs))
        << "the editor had " << editor.keys("e").value_or(QStringList()).join(' ').toStdString();
    // The motion was the menu's: KWin's pointer stayed where the menu opened.
    EXPECT_TRUE(test::waitFor(fresh, kPatienceMs));
    EXPECT_EQ(replay->pointer(), start);
    EXPECT_TRUE(test::waitFor([&] { return !radial.isPanelVisible(); }, kPatienceMs));
    ASSERT_TRUE(reportedSoFar());
    EXPECT_EQ(watch.othersThan(editor.pid()).join(", ").toStdString(), "")
        << "made active besides the editor";
  }

  {
    SCOPED_TRACE("a click right after a radial slice reaches the editor below");
    ASSERT_TRUE(warp(editorFrame().value_or(QRect()).center()));
    // KWin gives a window under a pointer that stays where it is no pointer focus until the next
    // press: that the editor has it says nothing about the menu. KWin's own report does.
    EXPECT_TRUE(test::clickRightAfterASliceReachesTheWindowBelow(
        hand, [&] { return editor.presses("e"); },
        [&] {
          WindowSystem::sync();
          return reportedSoFar();
        }));
    EXPECT_TRUE(test::everyOverlayLeavesAtOnce());
  }

  {
    SCOPED_TRACE("a gesture: an L drawn with the right button");
    ActiveWindowWatch watch(*kwin);
    const QPoint start(300, 200);
    ASSERT_TRUE(warp(start));
    const size_t keys = input->keyboardOutput().size();
    const size_t pointer = input->pointerOutput().size();
    const int closes = chordsOf(QStringLiteral("Ctrl+W"));
    hand.send({ev(EV_KEY, BTN_RIGHT, 1)});
    for (int i = 0; i < 14; ++i) ASSERT_TRUE(hand.sendTaken({ev(EV_REL, REL_Y, test::px(12))}));
    // Mid-stroke, with the trail over the screen.
    ASSERT_TRUE(test::waitFor([] { return GestureTrailPanel::shared().isVisible(); }, kPatienceMs));
    ASSERT_TRUE(reportedSoFar());
    EXPECT_TRUE(editorIsActive()) << "with the trail shown, active: " << activeWindow();
    for (int i = 0; i < 14; ++i) ASSERT_TRUE(hand.sendTaken({ev(EV_REL, REL_X, test::px(12))}));
    hand.send({ev(EV_KEY, BTN_RIGHT, 0)});
    EXPECT_TRUE(test::waitFor([&] { return chordSince(input->keyboardOutput(), keys, KEY_LEFTCTRL, KEY_W); },
                              kPatienceMs))
        << "no Ctrl+W on the virtual keyboard";
    EXPECT_TRUE(test::waitFor([&] { return chordsOf(QStringLiteral("Ctrl+W")) == closes + 1; }, kPatienceMs))
        << "the editor had " << editor.keys("e").value_or(QStringList()).join(' ').toStdString();
    EXPECT_EQ(test::sumOf(outputSince(input->pointerOutput(), pointer), EV_KEY, BTN_RIGHT), 0);
    EXPECT_TRUE(test::waitFor(fresh, kPatienceMs));
    EXPECT_EQ(replay->pointer(), start);
    EXPECT_TRUE(test::waitFor([] { return !GestureTrailPanel::shared().isVisible(); }, kPatienceMs));
    ASSERT_TRUE(reportedSoFar());
    EXPECT_EQ(watch.othersThan(editor.pid()).join(", ").toStdString(), "")
        << "made active besides the editor";
  }

  {
    SCOPED_TRACE("Escape on the keyboard closes the window dial over the editor, which gets no Escape");
    ASSERT_TRUE(warp(QPoint(300, 400)));
    const std::optional<QRect> before = editorFrame();
    EXPECT_TRUE(test::escapeTypedIntoTheDialClosesIt(hand, *input, keyboard));
    EXPECT_EQ(editorFrame(), before);
    ASSERT_TRUE(reportedSoFar());
    EXPECT_EQ(chordsOf(QStringLiteral("Esc")), 0);
    EXPECT_TRUE(editorIsActive()) << "active: " << activeWindow();
  }

  {
    SCOPED_TRACE("the window dial: click it open, move right, click the right half for the editor");
    ActiveWindowWatch watch(*kwin);
    WindowRadialDialManager& dial = WindowRadialDialManager::shared();
    ASSERT_TRUE(warp(QPoint(300, 400)));
    hand.send({ev(EV_KEY, BTN_MIDDLE, 1)});
    hand.send({ev(EV_KEY, BTN_MIDDLE, 0)});
    ASSERT_TRUE(test::waitFor([&] { return dial.isVisible() && dial.isPanelVisible(); }, kPatienceMs));
    ASSERT_TRUE(hand.moveThrough(test::px(40), 0));
    ASSERT_TRUE(hand.moveThrough(test::px(40), 0));
    EXPECT_TRUE(
        test::waitFor([&] { return dial.highlightedSector() == WindowSnapTarget::right; }, kPatienceMs));
    ASSERT_TRUE(reportedSoFar());
    EXPECT_TRUE(editorIsActive()) << "with the dial shown, active: " << activeWindow();
    // The click is the dial's: neither half goes on to the desktop.
    hand.send({ev(EV_KEY, BTN_LEFT, 1)});
    hand.send({ev(EV_KEY, BTN_LEFT, 0)});
    const QRectF rightHalf = snappedHalf(test::SnapHalf::right);
    EXPECT_TRUE(test::waitFor([&] { return test::fills(editorFrame(), rightHalf); }, kPatienceMs))
        << "frame " << test::frameText(editorFrame()) << ", not " << test::frameText(rightHalf);
    EXPECT_TRUE(test::waitFor([&] { return !dial.isVisible() && !dial.isPanelVisible(); }, kPatienceMs));
    ASSERT_TRUE(reportedSoFar());
    EXPECT_EQ(watch.othersThan(editor.pid()).join(", ").toStdString(), "")
        << "made active besides the editor";
  }

  {
    SCOPED_TRACE("edge snapping: drag a window by its title bar to the left edge");
    ASSERT_TRUE(overlaysGone()) << "still shown: " << shownOverlays();
    const QRect before = editorFrame().value_or(QRect());
    ASSERT_GT(before.left(), 100) << "the window is at the edge already";
    // KWin draws the title bar; it takes the pointer for the move.
    ASSERT_TRUE(warp(QPoint(before.center().x(), before.top() + 12)));
    ASSERT_TRUE(hand.pressThrough(BTN_LEFT, true));
    // Down first, to the edge's middle, away from the top corner's zone, where the dial left the
    // title bar (the zone is larger in pixels at a larger scale).
    while (replay->pointer().y() < kScreen.height() / 2) ASSERT_TRUE(hand.moveThrough(0, 40));
    for (int i = 0; i < 60 && replay->pointer().x() > 0; ++i) ASSERT_TRUE(hand.moveThrough(-40, 0));
    ASSERT_EQ(replay->pointer().x(), 0);
    ASSERT_TRUE(hand.moveThrough(-10, 0));
    ASSERT_TRUE(hand.pressThrough(BTN_LEFT, false));
    const QRectF leftHalf = snappedHalf(test::SnapHalf::left);
    EXPECT_TRUE(test::waitFor([&] { return test::fills(editorFrame(), leftHalf); }, kPatienceMs))
        << "frame " << test::frameText(editorFrame()) << ", not " << test::frameText(leftHalf);
  }

  {
    SCOPED_TRACE("shake to the shelf while dragging inside a Wayland application's window");
    ActiveWindowWatch watch(*kwin);
    const std::optional<QRect> frame = editorFrame();
    ASSERT_TRUE(frame);
    ASSERT_FALSE(DropShelfStore::shared().isVisible());
    ASSERT_TRUE(overlaysGone()) << "still shown: " << shownOverlays();
    const int presses = editor.presses("e").value_or(-1);
    ASSERT_TRUE(warp(frame->center()));
    ASSERT_TRUE(hand.pressThrough(BTN_LEFT, true));
    // A shake is six samples within 0.4 s: on a busy machine some steps take longer, so it goes on
    // until one quick enough run of them has been seen.
    const QDeadlineTimer patience(kPatienceMs);
    for (int i = 0; !DropShelfStore::shared().isVisible() && !patience.hasExpired(); ++i)
      ASSERT_TRUE(hand.moveThrough(i % 2 ? -test::px(60) : test::px(60), 0));
    EXPECT_TRUE(DropShelfStore::shared().isVisible());
    ASSERT_TRUE(hand.pressThrough(BTN_LEFT, false));
    EXPECT_TRUE(test::waitFor([&] { return editor.presses("e") == presses + 1; }, kPatienceMs))
        << "the application never had the press";

    // Where the shelf asked to go is where KWin shows it (its frame has no decoration).
    const DropShelfPanel& panel = DropShelfPanel::shared();
    auto shelfFrame = [&]() -> std::optional<QRect> {
      for (const ManagedWindow& w : kwin->snapshot()->windows)
        if (w.pid == QCoreApplication::applicationPid() && w.title == panel.windowTitle() && w.onScreen)
          return w.frameRect;
      return std::nullopt;
    };
    ASSERT_TRUE(test::waitFor([&] { return shelfFrame() && panel.requestedGeometry(); }, kPatienceMs))
        << "KWin shows no shelf";
    // Asked for in Qt's points; KWin shows it in its pixels.
    const QRect wanted = kwin->screenMapping().toNative(QRectF(*panel.requestedGeometry())).toRect();
    auto placedAsAsked = [&] {
      const std::optional<QRect> f = shelfFrame();
      const int slack = 4;
      return f && std::abs(f->left() - wanted.left()) <= slack &&
             std::abs(f->top() - wanted.top()) <= slack && std::abs(f->right() - wanted.right()) <= slack &&
             std::abs(f->bottom() - wanted.bottom()) <= slack;
    };
    EXPECT_TRUE(test::waitFor(placedAsAsked, kPatienceMs))
        << "asked for " << describe(wanted).toStdString() << ", KWin shows "
        << describe(shelfFrame().value_or(QRect())).toStdString();
    // It opened under the pointer, where the shake was.
    EXPECT_TRUE(shelfFrame().value_or(QRect()).contains(replay->pointer()))
        << "the pointer at " << replay->pointer().x() << "," << replay->pointer().y() << ", KWin shows the shelf at "
        << describe(shelfFrame().value_or(QRect())).toStdString();
    ASSERT_TRUE(reportedSoFar());
    EXPECT_TRUE(editorIsActive()) << "with the shelf shown, active: " << activeWindow();
    EXPECT_EQ(watch.othersThan(editor.pid()).join(", ").toStdString(), "")
        << "made active besides the editor";
  }

  {
    SCOPED_TRACE("the tray's window goes away with a click outside it, in a Wayland application's window");
    DropShelfStore::shared().hideShelf();
    ASSERT_TRUE(overlaysGone()) << "still shown: " << shownOverlays();
    const std::optional<QRect> frame = editorFrame();
    ASSERT_TRUE(frame);
    // The tray's window opens at the pointer: away from the editor, which it covers at a large scale.
    ASSERT_TRUE(warp(QPoint(kScreen.width() - 40, kScreen.height() / 2)));
    // Its part on the screen, where the pointer can go.
    EXPECT_TRUE(test::trayWindowClosesOnAClickOutside(
        frame->intersected(QRect(QPoint(), kScreen)), [&] { return editor.presses("e"); },
        [&](QPoint at) {
          return warp(at) && hand.pressThrough(BTN_LEFT, true) && hand.pressThrough(BTN_LEFT, false);
        },
        kwin->screenMapping()));
  }

  app.quit();
}

TEST(KWinDesktopLoopTest, OverlaysKeepTheFocusAndKeysReachTheEditorWithKWinsPointerAndKeyboard) {
  if (test::inOwnProcess()) {
    runTheLoop();
    return;
  }
  QString error;
  const std::unique_ptr<test::CompositorTestDesktop> kwin = test::CompositorTestDesktop::start(
      {.kind = test::CompositorTestDesktop::Kind::kwin, .kwinEdgeTiling = false}, &error);
  if (!kwin) GTEST_SKIP() << "KWin could not start here: " << error.toStdString();

  QProcessEnvironment extra;
  extra.insert(QString::fromLatin1(kPointerVariable), kwin->fakePointerProgram());
  test::runTheLoopAtEveryScaleOn(*kwin, QStringLiteral("KDE"), extra);
}

// A HiDPI output at 200 % whose X11 applications scale themselves: Xwayland works in device
// pixels and Plasma gives it Xft.dpi 192, so Qt's points are KWin's logical pixels again.
TEST(KWinDesktopLoopTest, OnAScaledOutputWhoseX11ApplicationsScaleThemselves) {
  if (test::inOwnProcess()) {
    runTheLoop();
    return;
  }
  QString error;
  const std::unique_ptr<test::CompositorTestDesktop> kwin = test::CompositorTestDesktop::start(
      {.kind = test::CompositorTestDesktop::Kind::kwin, .kwinEdgeTiling = false, .kwinScale = 2}, &error);
  if (!kwin) GTEST_SKIP() << "KWin could not start here: " << error.toStdString();
  ASSERT_TRUE(kwin->setXftDpi(192));
  QProcessEnvironment extra;
  extra.insert(QString::fromLatin1(kPointerVariable), kwin->fakePointerProgram());
  extra.insert(QString::fromLatin1(test::kLoopDpiVariable), QStringLiteral("192"));
  extra.insert(QString::fromLatin1(test::kLoopPixelsVariable), QStringLiteral("1"));
  test::runTheLoopOn(*kwin, QStringLiteral("KDE"), extra);
}

}  // namespace
}  // namespace kwinloop
}  // namespace corvane
