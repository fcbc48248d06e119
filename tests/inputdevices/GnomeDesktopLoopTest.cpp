// The desktop loop on GNOME under Wayland: a fake mouse -> the real application, which takes the
// windows, the active window and the pointer position from a headless GNOME Shell (its extension's
// reports) and shows its own windows through Xwayland, as it starts on a Wayland session with
// Xwayland -> its virtual pointer and keyboard replayed into the shell through Mutter's
// remote-desktop API, so that GNOME's pointer and keyboard act as a user's would. The cases are
// those where Corvane's windows must leave a Wayland application the focus (the radial menu and a
// gesture, whose shortcuts go to that application; the window dial), where Mutter holds the
// pointer for a title-bar drag (its own edge tiling off), where Corvane places its shelf, and the
// overview, whose key changed between GNOME's generations.
// The fake devices first: Qt's `signals` macro breaks GLib's headers.
#include "DesktopLoop.h"
#include "FakeInputDevices.h"
#include "InputDevicesFixture.h"
#include "MutterInputReplay.h"

#include "engine/EventTapManager.h"
#include "model/ButtonMapping.h"
#include "model/GestureRule.h"
#include "model/RadialMenuItem.h"
#include "model/SettingsStore.h"
#include "platform/BuildSettings.h"
#include "platform/WindowSystem.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/wayland/CompositorAccessibilityService.h"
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
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QProcess>
#include <QWidget>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

namespace corvane {
namespace gnomeloop {
namespace {

using test::chordSince;
using test::ev;
using test::outputSince;

constexpr int kPatienceMs = test::kLoopPatienceMs;
const QSize kScreen(1280, 800);
// GNOME's top bar takes the top of the screen: what Corvane places stays below it.
const QRect kWorkArea(0, 32, 1280, 768);
constexpr char kEditor[] = "Loop editor";
// xterm's default font is the X server's built-in "fixed", whatever the DPI.
const QSize kTerminalCell(6, 13);

// This process's environment without the umockdev preload, for the programs it starts.
QProcessEnvironment plainEnvironment() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("LD_PRELOAD"));
  for (const QString& name : env.keys())
    if (name.startsWith(QLatin1String("UMOCKDEV_"))) env.remove(name);
  return env;
}

std::string describe(const std::optional<QRect>& frame) {
  if (!frame) return "no frame";
  return QStringLiteral("frame %1,%2 %3x%4")
      .arg(frame->x())
      .arg(frame->y())
      .arg(frame->width())
      .arg(frame->height())
      .toStdString();
}

// The default buttons, with the middle one opening the window dial.
std::vector<ButtonMapping> buttonsWithTheDial() {
  std::vector<ButtonMapping> mappings = ButtonMapping::defaults();
  for (ButtonMapping& mapping : mappings)
    if (mapping.event.buttonNumber == 2 && mapping.event.trigger == ButtonTrigger::click)
      mapping.action = ButtonAction::systemAction(SystemAction::showWindowRadialDial);
  return mappings;
}

void runTheLoop() {
  // Made once for the process, as the application's own objects are.
  auto* input = new test::FakeInputDevices;
  test::FakeDeviceShape shape;
  shape.name = "Loop Mouse";
  const int mouse = input->add(shape);
  const int keyboard = input->add(test::FakeDeviceShape::keyboardNamed("Loop Keyboard"));
  auto* replay = new test::MutterInputReplay(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), kScreen);
  ASSERT_TRUE(replay->isConnected()) << "Mutter refused a remote-desktop session";
  input->onOutput = [replay](const std::vector<input_event>& events) { replay->post(events); };
  auto* platform = new LinuxPlatform;
  Platform::setCurrent(platform);

  test::LiveApplication app;
  app.launch();
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  // Qt took Xwayland's font DPI for its scale, as GNOME's text scaling sets it.
  const double scale = test::loopScale();
  ASSERT_DOUBLE_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), test::loopQtScale());
  if (QWidget* window = SettingsWindowController::shared().window()) window->hide();
  SettingsStore& settings = SettingsStore::shared();
  settings.buttonMappings.set(buttonsWithTheDial());
  settings.radialMenuItems.set(RadialMenuItem::defaults());
  settings.gestureRules.set(GestureRule::defaultRules());
  ASSERT_TRUE(test::waitFor([&] { return EventTapManager::shared().isRunning() && input->isGrabbed(mouse); },
                            kPatienceMs));
  CompositorSession* gnome = platform->compositor();
  ASSERT_TRUE(gnome) << "the application did not take its windows and pointer from GNOME Shell";
  ASSERT_TRUE(test::waitFor([&] { return gnome->isConnected() && gnome->pointerPosition(); }, kPatienceMs))
      << gnome->limitation().toStdString();
  // The application has paired the compositor's screens with Qt's, as it does once they are reported.
  ASSERT_TRUE(test::waitFor([&] { return !gnome->screenMapping().screens().isEmpty(); }, kPatienceMs));
  replay->setPointer(gnome->screenMapping().toNative(*gnome->pointerPosition()).toPoint());

  // Everything the virtual devices sent has reached Mutter, and the application knows where that led.
  auto fresh = [&] {
    if (replay->replayed() < input->pointerOutput().size() + input->keyboardOutput().size()) return false;
    return gnome->pointerPosition() == gnome->screenMapping().toGlobal(QPointF(replay->pointer()));
  };
  auto warp = [&](QPoint to) { return replay->warp(to) && test::waitFor(fresh, kPatienceMs); };
  test::LoopHand hand(*input, mouse, fresh);

  // An X11 application whose window is sized in whole character cells, beside the editor and under the
  // window dial's bottom sector: the click that chooses there is the dial's alone, however late the
  // compositor delivers it.
  QProcess xterm;
  xterm.setProcessEnvironment(plainEnvironment());
  xterm.start(QStringLiteral("xterm"), {QStringLiteral("-geometry"), QStringLiteral("60x20+600+388")});
  ASSERT_TRUE(xterm.waitForStarted(kPatienceMs)) << "no xterm (scripts/install-deps.sh installs it)";
  auto terminalWindow = [&]() -> std::optional<ManagedWindow> {
    for (const ManagedWindow& w : gnome->snapshot()->windows)
      if (w.pid == xterm.processId() && w.onScreen && !w.frameRect.isEmpty()) return w;
    return std::nullopt;
  };
  auto terminalFrame = [&]() -> std::optional<QRect> {
    const std::optional<ManagedWindow> w = terminalWindow();
    return w ? std::optional(w->frameRect) : std::nullopt;
  };
  ASSERT_TRUE(test::waitFor([&] { return terminalFrame().has_value(); }, kPatienceMs));

  // A native Wayland application, active.
  QProcessEnvironment editorEnvironment = plainEnvironment();
  editorEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
  test::TestWindowClient editor(editorEnvironment);
  ASSERT_TRUE(editor.open("e", kEditor, QRect(0, 0, 400, 300)));
  auto editorWindow = [&]() -> std::optional<ManagedWindow> {
    for (const ManagedWindow& w : gnome->snapshot()->windows)
      if (w.title == QLatin1String(kEditor) && w.onScreen && !w.frameRect.isEmpty()) return w;
    return std::nullopt;
  };
  ASSERT_TRUE(test::waitFor([&] { return editorWindow().has_value(); }, kPatienceMs));
  // Beside the terminal on every generation: GNOME 43 places a new window clear of the others,
  // GNOME 48 and later in the middle of the screen, over the terminal.
  const QPoint beside(29, 65);  // where GNOME 43 puts it
  const ManagedWindow opened = *editorWindow();
  ASSERT_TRUE(
      CompositorAccessibilityService(*gnome).setPosition({opened.pid, opened.client}, QPointF(beside), 10.0));
  ASSERT_TRUE(test::waitFor(
      [&] { return editorWindow() && terminalFrame() && !editorWindow()->frameRect.intersects(*terminalFrame()); },
      kPatienceMs));
  const ManagedWindow shown = *editorWindow();
  ASSERT_TRUE(
      CompositorAccessibilityService(*gnome).setFocusedWindow(shown.pid, {shown.pid, shown.client}, 10.0));
  auto editorFrame = [&]() -> std::optional<QRect> {
    const ManagedWindow* w = gnome->snapshot()->find(shown.client);
    return w && w->onScreen ? std::optional<QRect>(w->frameRect) : std::nullopt;
  };
  auto editorIsActive = [&] {
    const ManagedWindow* active = gnome->snapshot()->activeWindow();
    return active && active->client == shown.client;
  };
  // Once `overlay` is on screen, and the shell has since reported the editor retitled (a round
  // trip through it that comes after the overlay's own window), the editor is still GNOME's active
  // window.
  int retitles = 0;
  auto editorStaysActiveWhile = [&](const std::function<bool()>& overlay) {
    if (!test::waitFor(overlay, kPatienceMs))
      return testing::AssertionFailure() << "the overlay never showed";
    const QString title = QStringLiteral("%1 %2").arg(QLatin1String(kEditor)).arg(++retitles);
    if (!editor.setTitle("e", title)) return testing::AssertionFailure() << "the editor did not answer";
    if (!test::waitFor(
            [&] {
              const ManagedWindow* w = gnome->snapshot()->find(shown.client);
              return w && w->title == title;
            },
            kPatienceMs))
      return testing::AssertionFailure() << "the shell never reported the editor retitled";
    if (!overlay()) return testing::AssertionFailure() << "the overlay was gone before the shell reported";
    if (!editorIsActive()) {
      const ManagedWindow* active = gnome->snapshot()->activeWindow();
      return testing::AssertionFailure()
             << "the active window became \"" << (active ? active->title.toStdString() : std::string("none"))
             << "\"";
    }
    return testing::AssertionSuccess();
  };
  // The pointer over the editor's content, which GNOME has given it: a press there is the editor's.
  auto pointAtTheEditor = [&](QPoint at) {
    return warp(at) && test::waitFor([&] { return editor.hasPointer("e"); }, kPatienceMs);
  };
  // Where a snap to a half of the work area puts the editor.
  auto snappedHalf = [&](test::SnapHalf half) {
    return test::snappedHalf(QRectF(kWorkArea), half, scale, settings.windowSnapOuterMargin(),
                             settings.windowSnapInnerGap());
  };
  auto chords = [&] { return editor.keys("e").value_or(QStringList()); };
  // Where Xwayland has the pointer: it follows GNOME's only while GNOME gives it the pointer.
  auto xwaylandPointer = [] {
    xcb_connection_t* c = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(
        c, xcb_query_pointer(c, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root), nullptr);
    const QPoint at = reply ? QPoint(reply->root_x, reply->root_y) : QPoint(-1, -1);
    std::free(reply);
    return at;
  };

  // The pointer over xterm's text, which Xwayland has from GNOME: a press or a turn there is xterm's.
  auto pointAtTheTerminal = [&]() -> testing::AssertionResult {
    const QPoint at = terminalFrame().value_or(QRect()).center();
    if (!warp(at)) return testing::AssertionFailure() << "the pointer never reached the terminal's centre";
    if (!test::waitFor([&] { return xwaylandPointer() == at; }, kPatienceMs))
      return testing::AssertionFailure() << "Xwayland's pointer at " << xwaylandPointer().x() << ","
                                         << xwaylandPointer().y() << ", not at " << at.x() << "," << at.y();
    return testing::AssertionSuccess();
  };
  auto isActive = [&](qint64 pid) {
    const ManagedWindow* active = gnome->snapshot()->activeWindow();
    return active && active->pid == pid;
  };
  auto activeTitle = [&] {
    const ManagedWindow* active = gnome->snapshot()->activeWindow();
    return active ? active->title.toStdString() : std::string("no window");
  };
  auto click = [&] { return hand.pressThrough(BTN_LEFT, true) && hand.pressThrough(BTN_LEFT, false); };
  auto notch = [&] {
    const size_t before = input->pointerOutput().size();
    hand.send({ev(EV_REL, REL_WHEEL, -1), ev(EV_REL, REL_WHEEL_HI_RES, -120)});
    return test::waitFor(
        [&] {
          const auto out = outputSince(input->pointerOutput(), before);
          return std::any_of(
                     out.begin(), out.end(),
                     [](const input_event& e) { return e.type == EV_REL && e.code == REL_WHEEL_HI_RES; }) &&
                 fresh();
        },
        kPatienceMs);
  };

  {
    SCOPED_TRACE("an L drawn over xterm, active, then a click in the editor makes the editor active");
    ASSERT_TRUE(pointAtTheTerminal());
    ASSERT_TRUE(click());
    ASSERT_TRUE(test::waitFor([&] { return isActive(xterm.processId()); }, kPatienceMs))
        << "active: " << activeTitle();
    const size_t keys = input->keyboardOutput().size();
    hand.send({ev(EV_KEY, BTN_RIGHT, 1)});
    for (int i = 0; i < 14; ++i) ASSERT_TRUE(hand.sendTaken({ev(EV_REL, REL_Y, test::px(12))}));
    for (int i = 0; i < 14; ++i) ASSERT_TRUE(hand.sendTaken({ev(EV_REL, REL_X, test::px(12))}));
    hand.send({ev(EV_KEY, BTN_RIGHT, 0)});
    EXPECT_TRUE(test::waitFor([&] { return chordSince(input->keyboardOutput(), keys, KEY_LEFTCTRL, KEY_W); },
                              kPatienceMs))
        << "no Ctrl+W on the virtual keyboard";
    ASSERT_TRUE(pointAtTheEditor(editorFrame().value_or(QRect()).center()));
    ASSERT_TRUE(click());
    EXPECT_TRUE(test::waitFor(editorIsActive, kPatienceMs)) << "active: " << activeTitle();
  }

  {
    SCOPED_TRACE("a click and a wheel notch in xterm, then in the editor");
    ASSERT_TRUE(pointAtTheTerminal());
    ASSERT_TRUE(click());
    EXPECT_TRUE(test::waitFor([&] { return isActive(xterm.processId()); }, kPatienceMs))
        << "active: " << activeTitle();
    ASSERT_TRUE(notch());
    ASSERT_TRUE(pointAtTheEditor(editorFrame().value_or(QRect()).center()));
    ASSERT_TRUE(click());
    EXPECT_TRUE(test::waitFor(editorIsActive, kPatienceMs)) << "active: " << activeTitle();
    ASSERT_TRUE(notch());
  }

  {
    SCOPED_TRACE("the radial menu over the editor: hold the forward button, move towards a slice, let go");
    const QPoint start = editorFrame().value_or(QRect()).center();
    ASSERT_TRUE(warp(start));
    const size_t keys = input->keyboardOutput().size();
    RadialMenuManager& radial = RadialMenuManager::shared();
    hand.send({ev(EV_KEY, BTN_EXTRA, 1)});
    EXPECT_TRUE(editorStaysActiveWhile([&] { return radial.isPanelVisible(); }));
    // "Copy", the fourth slice of eight, lies between 135 and 180 degrees clockwise from 12 o'clock.
    for (int i = 0; i < 8; ++i)
      ASSERT_TRUE(hand.sendTaken({ev(EV_REL, REL_X, test::px(5)), ev(EV_REL, REL_Y, test::px(12))}));
    EXPECT_TRUE(test::waitFor([&] { return radial.highlightedIndex() == 3; }, kPatienceMs))
        << "highlighted " << radial.highlightedIndex().value_or(-1);
    hand.send({ev(EV_KEY, BTN_EXTRA, 0)});
    EXPECT_TRUE(test::waitFor([&] { return chordSince(input->keyboardOutput(), keys, KEY_LEFTCTRL, KEY_C); },
                              kPatienceMs))
        << "no Ctrl+C on the virtual keyboard";
    EXPECT_TRUE(test::waitFor([&] { return chords().contains(QStringLiteral("Ctrl+C")); }, kPatienceMs))
        << "the editor had " << chords().join(' ').toStdString();
    // The motion was the menu's: GNOME's pointer stayed where the menu opened.
    EXPECT_TRUE(test::waitFor(fresh, kPatienceMs));
    EXPECT_EQ(replay->pointer(), start);
  }

  {
    SCOPED_TRACE("a click right after a radial slice reaches the editor below");
    ASSERT_TRUE(warp(editorFrame().value_or(QRect()).center()));
    // The shell has reported the editor retitled now, a round trip through it.
    auto caughtUp = [&] {
      WindowSystem::sync();
      const QString title = QStringLiteral("%1 %2").arg(QLatin1String(kEditor)).arg(++retitles);
      auto reported = [&] {
        const ManagedWindow* w = gnome->snapshot()->find(shown.client);
        return w && w->title == title;
      };
      return editor.setTitle("e", title) && test::waitFor(reported, kPatienceMs);
    };
    EXPECT_TRUE(test::clickRightAfterASliceReachesTheWindowBelow(
        hand, [&] { return editor.presses("e"); }, caughtUp));
    EXPECT_TRUE(test::everyOverlayLeavesAtOnce());
  }

  {
    SCOPED_TRACE("a gesture: an L drawn with the right button");
    const QPoint start(300, 200);
    ASSERT_TRUE(warp(start));
    const size_t keys = input->keyboardOutput().size();
    const size_t pointer = input->pointerOutput().size();
    hand.send({ev(EV_KEY, BTN_RIGHT, 1)});
    for (int i = 0; i < 14; ++i) ASSERT_TRUE(hand.sendTaken({ev(EV_REL, REL_Y, test::px(12))}));
    EXPECT_TRUE(editorStaysActiveWhile([] { return GestureTrailPanel::shared().isVisible(); }));
    for (int i = 0; i < 14; ++i) ASSERT_TRUE(hand.sendTaken({ev(EV_REL, REL_X, test::px(12))}));
    hand.send({ev(EV_KEY, BTN_RIGHT, 0)});
    EXPECT_TRUE(test::waitFor([&] { return chordSince(input->keyboardOutput(), keys, KEY_LEFTCTRL, KEY_W); },
                              kPatienceMs))
        << "no Ctrl+W on the virtual keyboard";
    EXPECT_TRUE(test::waitFor([&] { return chords().contains(QStringLiteral("Ctrl+W")); }, kPatienceMs))
        << "the editor had " << chords().join(' ').toStdString();
    EXPECT_EQ(test::sumOf(outputSince(input->pointerOutput(), pointer), EV_KEY, BTN_RIGHT), 0);
    EXPECT_TRUE(test::waitFor(fresh, kPatienceMs));
    EXPECT_EQ(replay->pointer(), start);
  }

  {
    SCOPED_TRACE("Escape on the keyboard closes the window dial over the editor, which gets no Escape");
    ASSERT_TRUE(warp(QPoint(640, 300)));
    const std::optional<QRect> before = editorFrame();
    EXPECT_TRUE(test::escapeTypedIntoTheDialClosesIt(hand, *input, keyboard));
    EXPECT_EQ(editorFrame(), before);
    EXPECT_TRUE(test::waitFor(fresh, kPatienceMs));
    EXPECT_FALSE(chords().contains(QStringLiteral("Esc"))) << chords().join(' ').toStdString();
    EXPECT_TRUE(editorIsActive()) << "active: " << activeTitle();
  }

  {
    SCOPED_TRACE("the window dial: a middle click opens it, a click in its bottom sector snaps the editor");
    WindowRadialDialManager& dial = WindowRadialDialManager::shared();
    ASSERT_TRUE(warp(QPoint(640, 300)));
    hand.send({ev(EV_KEY, BTN_MIDDLE, 1)});
    hand.send({ev(EV_KEY, BTN_MIDDLE, 0)});
    EXPECT_TRUE(editorStaysActiveWhile([&] { return dial.isPanelVisible(); }));
    // The motion passes while the dial is open: GNOME's pointer moves with it.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(hand.moveThrough(0, test::px(20)));
    EXPECT_TRUE(
        test::waitFor([&] { return dial.highlightedSector() == WindowSnapTarget::bottom; }, kPatienceMs));
    hand.send({ev(EV_KEY, BTN_LEFT, 1)});
    hand.send({ev(EV_KEY, BTN_LEFT, 0)});
    EXPECT_TRUE(test::waitFor([&] { return !dial.isVisible(); }, kPatienceMs));
    // The bottom half of the work area, below GNOME's top bar.
    const QRectF bottomHalf = snappedHalf(test::SnapHalf::bottom);
    EXPECT_TRUE(test::waitFor([&] { return test::fills(editorFrame(), bottomHalf); }, kPatienceMs))
        << describe(editorFrame()) << ", not " << test::frameText(bottomHalf);
    EXPECT_TRUE(editorIsActive()) << "active: " << activeTitle();
  }

  {
    SCOPED_TRACE("edge snapping: drag the editor by its title bar to the left edge");
    // The left half of the work area, below GNOME's top bar.
    const QRectF leftHalf = snappedHalf(test::SnapHalf::left);
    const std::optional<QRect> before = editorFrame();
    ASSERT_TRUE(before);
    ASSERT_FALSE(test::fills(before, leftHalf)) << describe(before);
    // Its title bar is the application's own (Qt draws it on Wayland); Mutter takes the pointer
    // for the move it asks for. Along the edge's middle, clear of its corners.
    const QPoint titleBar(before->center().x(), before->top() + 12);
    ASSERT_GT(titleBar.y(), kWorkArea.top() + 140) << describe(before);
    ASSERT_LT(titleBar.y(), kWorkArea.bottom() - 140) << describe(before);
    ASSERT_TRUE(pointAtTheEditor(before->center()));
    ASSERT_TRUE(warp(titleBar));
    ASSERT_TRUE(hand.pressThrough(BTN_LEFT, true));
    for (int i = 0; i < 60 && replay->pointer().x() > 0; ++i) ASSERT_TRUE(hand.moveThrough(-40, 0));
    ASSERT_EQ(replay->pointer().x(), 0);
    ASSERT_TRUE(hand.moveThrough(-10, 0));
    ASSERT_TRUE(hand.pressThrough(BTN_LEFT, false));
    EXPECT_TRUE(test::waitFor([&] { return test::fills(editorFrame(), leftHalf); }, kPatienceMs))
        << describe(editorFrame()) << ", not " << test::frameText(leftHalf);
  }

  {
    SCOPED_TRACE("shake to the shelf while dragging inside the editor");
    const std::optional<QRect> frame = editorFrame();
    ASSERT_TRUE(frame);
    ASSERT_FALSE(DropShelfStore::shared().isVisible());
    const int presses = editor.presses("e").value_or(-1);
    ASSERT_TRUE(pointAtTheEditor(frame->center()));
    ASSERT_TRUE(hand.pressThrough(BTN_LEFT, true));
    // A shake is six samples within 0.4 s: on a busy machine some steps take longer, so it goes on
    // until one quick enough run of them has been seen.
    const QDeadlineTimer patience(kPatienceMs);
    for (int i = 0; !DropShelfStore::shared().isVisible() && !patience.hasExpired(); ++i)
      ASSERT_TRUE(hand.moveThrough(i % 2 ? -test::px(60) : test::px(60), 0));
    ASSERT_TRUE(DropShelfStore::shared().isVisible());
    DropShelfPanel& shelf = DropShelfPanel::shared();
    EXPECT_TRUE(editorStaysActiveWhile([&] { return shelf.isVisible(); }));
    // Where Corvane put it, as the shell reports it.
    auto shelfFrame = [&]() -> std::optional<QRect> {
      for (const ManagedWindow& w : gnome->snapshot()->windows)
        if (w.pid == QCoreApplication::applicationPid() && w.title == shelf.windowTitle() && w.onScreen)
          return w.frameRect;
      return std::nullopt;
    };
    ASSERT_TRUE(shelf.requestedGeometry());
    // Asked for in Qt's points; the shell shows it in its pixels.
    const QRectF requested = gnome->screenMapping().toNative(QRectF(*shelf.requestedGeometry()));
    EXPECT_TRUE(QRectF(kWorkArea).contains(requested)) << test::frameText(requested);
    auto placedAsAsked = [&] {
      const std::optional<QRect> f = shelfFrame();
      return f && std::abs(f->left() - requested.left()) <= 1 && std::abs(f->top() - requested.top()) <= 1;
    };
    EXPECT_TRUE(test::waitFor(placedAsAsked, kPatienceMs))
        << "asked for " << test::frameText(requested) << ", " << describe(shelfFrame());
    // It opened under the pointer, where the shake was.
    EXPECT_TRUE(shelfFrame().value_or(QRect()).contains(replay->pointer()))
        << "the pointer at " << replay->pointer().x() << "," << replay->pointer().y() << ", the shelf's "
        << describe(shelfFrame());
    ASSERT_TRUE(hand.pressThrough(BTN_LEFT, false));
    EXPECT_TRUE(test::waitFor([&] { return editor.presses("e") == presses + 1; }, kPatienceMs))
        << "the editor never had the press";
    EXPECT_TRUE(editorIsActive());
  }

  {
    SCOPED_TRACE("the tray's window goes away with a click outside it, in the editor");
    DropShelfStore::shared().hideShelf();
    ASSERT_TRUE(test::waitFor([] { return !DropShelfPanel::shared().isVisible(); }, kPatienceMs));
    const std::optional<QRect> frame = editorFrame();
    ASSERT_TRUE(frame);
    // The tray's window opens at the pointer: away from the editor, which it covers at a large scale.
    ASSERT_TRUE(warp(QPoint(kScreen.width() - 40, kScreen.height() / 2)));
    EXPECT_TRUE(test::trayWindowClosesOnAClickOutside(
        *frame, [&] { return editor.presses("e"); },
        [&](QPoint at) {
          return pointAtTheEditor(at) && click();
        },
        gnome->screenMapping()));
  }

  {
    SCOPED_TRACE(
        "edge snapping: drag xterm, whose size goes in steps of its character cell, to the left edge, over "
        "the editor");
    const std::optional<QRect> before = terminalFrame();
    ASSERT_TRUE(before);
    // The title bar is GNOME's, on Xwayland: Xwayland has the pointer there before the press.
    const QPoint titleBar(before->center().x(), before->top() + 12);
    ASSERT_TRUE(warp(titleBar));
    ASSERT_TRUE(test::waitFor([&] { return xwaylandPointer() == titleBar; }, kPatienceMs));
    ASSERT_TRUE(hand.pressThrough(BTN_LEFT, true));
    for (int i = 0; i < 60 && replay->pointer().x() > 0; ++i) ASSERT_TRUE(hand.moveThrough(-40, 0));
    ASSERT_EQ(replay->pointer().x(), 0);
    ASSERT_TRUE(hand.moveThrough(-10, 0));
    ASSERT_TRUE(hand.pressThrough(BTN_LEFT, false));
    // At the zone's corner, as large as fits in it in whole cells.
    const QRectF leftHalf = snappedHalf(test::SnapHalf::left);
    auto snapped = [&] {
      const std::optional<QRect> f = terminalFrame();
      auto fitted = [](int length, double zone, int cell) {
        return length <= zone + 1 && length > zone - cell;
      };
      return f && std::abs(f->left() - leftHalf.left()) <= 1 && std::abs(f->top() - leftHalf.top()) <= 1 &&
             fitted(f->width(), leftHalf.width(), kTerminalCell.width()) &&
             fitted(f->height(), leftHalf.height(), kTerminalCell.height());
    };
    EXPECT_TRUE(test::waitFor(snapped, kPatienceMs))
        << describe(terminalFrame()) << ", not " << test::frameText(leftHalf) << " fitted to whole cells";
  }

  {
    SCOPED_TRACE("the default middle click opens GNOME's overview");
    auto overview = [](const char* method, const QVariantList& arguments) {
      QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
                                                         QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QString::fromLatin1(method));
      call.setArguments(QVariantList{QStringLiteral("org.gnome.Shell"), QStringLiteral("OverviewActive")} + arguments);
      return QDBusConnection::sessionBus().call(call, QDBus::Block, kPatienceMs);
    };
    auto overviewShown = [&] {
      const QDBusMessage reply = overview("Get", {});
      return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
             qdbus_cast<QDBusVariant>(reply.arguments().first()).variant().toBool();
    };
    settings.buttonMappings.set(ButtonMapping::defaults());
    ASSERT_TRUE(warp(QPoint(640, 300)));
    ASSERT_FALSE(overviewShown());
    hand.send({ev(EV_KEY, BTN_MIDDLE, 1)});
    hand.send({ev(EV_KEY, BTN_MIDDLE, 0)});
    EXPECT_TRUE(test::waitFor(overviewShown, kPatienceMs)) << "the overview did not open";
    overview("Set", {QVariant::fromValue(QDBusVariant(false))});
    EXPECT_TRUE(test::waitFor([&] { return !overviewShown(); }, kPatienceMs));
    settings.buttonMappings.set(buttonsWithTheDial());
  }

  xterm.terminate();
  xterm.waitForFinished(kPatienceMs);
  app.quit();
}

TEST(GnomeDesktopLoopTest, RadialMenuGestureDialEdgeSnapAndShelfLeaveAWaylandApplicationActive) {
  if (test::inOwnProcess()) {
    runTheLoop();
    return;
  }
  QString error;
  const std::unique_ptr<test::CompositorTestDesktop> gnome = test::CompositorTestDesktop::start(
      {.kind = test::CompositorTestDesktop::Kind::gnome, .gnomeEdgeTiling = false}, &error);
  if (!gnome) GTEST_SKIP() << "GNOME Shell could not start here: " << error.toStdString();

  test::runTheLoopAtEveryScaleOn(*gnome, QStringLiteral("GNOME"), {});
}

}  // namespace
}  // namespace gnomeloop
}  // namespace corvane
