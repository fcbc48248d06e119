#pragma once

// What every compositor adapter must do, checked on a running compositor. Each test program
// calls these from its own suite, which starts its compositor once.
#include "compositors/CompositorFixture.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/input/PointerHoldTracker.h"
#include "platform/linux/wayland/CompositorAccessibilityService.h"
#include "platform/linux/x11/X11Session.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <linux/input-event-codes.h>

namespace corvane::test {

inline void checkListsWindowsAndReordersThemOnActivation(const CompositorScene& scene) {
  const auto wayland = scene.open(*scene.wayland, "list-w", "Listed Wayland window");
  ASSERT_TRUE(wayland) << scene.describe();
  const auto x11 = scene.open(*scene.x11, "list-x", "Listed X11 window");
  ASSERT_TRUE(x11) << scene.describe();
  EXPECT_EQ(wayland->pid, scene.waylandPid());
  EXPECT_EQ(x11->pid, scene.x11Pid());
  // Decorations included: the frame is at least the client's size.
  for (const ManagedWindow& w : {*wayland, *x11}) {
    EXPECT_GE(w.frameRect.width(), 320) << w.title.toStdString();
    EXPECT_GE(w.frameRect.height(), 200) << w.title.toStdString();
  }

  CompositorWindowList list(*scene.session);
  EXPECT_TRUE(list.screenCaptureAccess());
  EXPECT_EQ(list.limitation(), QString());
  ASSERT_TRUE(scene.waitUntil([&] {
    return scene.indexOf(x11->client) >= 0 && scene.indexOf(x11->client) < scene.indexOf(wayland->client);
  })) << "the newer window should be in front: "
      << scene.describe();

  CompositorAccessibilityService windows(*scene.session);
  ASSERT_TRUE(windows.raise({scene.waylandPid(), wayland->client}, kCompositorTimeout)) << scene.describe();
  EXPECT_TRUE(scene.waitUntil([&] { return scene.indexOf(wayland->client) < scene.indexOf(x11->client); }))
      << "activation should bring the window forward: " << scene.describe();
  // Raising waits for the window to come forward, which a compositor may report before the focus.
  EXPECT_TRUE(scene.waitUntil([&] { return scene.session->snapshot()->active == wayland->client; }))
      << "the raised window should be active: " << scene.describe();

  const std::optional<QList<AccessibilityElement>> own = windows.windows(scene.x11Pid(), 0.1);
  ASSERT_TRUE(own);
  EXPECT_TRUE(own->contains(AccessibilityElement{scene.x11Pid(), x11->client}));
  EXPECT_EQ(windows.title({scene.x11Pid(), x11->client}, 0.1), QStringLiteral("Listed X11 window"));
  // An element that names another process's window is not that window.
  EXPECT_EQ(windows.title({scene.waylandPid(), x11->client}, 0.1), std::nullopt);
}

inline void checkMovesAndResizesWindows(const CompositorScene& scene) {
  const auto wayland = scene.open(*scene.wayland, "move-w", "Moved Wayland window");
  const auto x11 = scene.open(*scene.x11, "move-x", "Moved X11 window");
  ASSERT_TRUE(wayland && x11) << scene.describe();
  CompositorAccessibilityService windows(*scene.session);
  for (const auto& [element, corner, size] :
       {std::tuple{AccessibilityElement{scene.waylandPid(), wayland->client}, QPointF(300, 210), QSizeF(500, 340)},
        std::tuple{AccessibilityElement{scene.x11Pid(), x11->client}, QPointF(420, 180), QSizeF(460, 300)}}) {
    SCOPED_TRACE(windows.title(element, 0.1).value_or(QString()).toStdString());
    const uint64_t requests = scene.session->requestsSent();
    ASSERT_TRUE(windows.setPosition(element, corner, kCompositorTimeout)) << scene.describe();
    EXPECT_EQ(windows.position(element, 0.1), corner);
    EXPECT_EQ(scene.session->requestsSent(), requests + 1) << "the move should take one request";
    ASSERT_TRUE(windows.setSize(element, size, kCompositorTimeout)) << scene.describe();
    EXPECT_EQ(windows.size(element, 0.1), size);
    EXPECT_EQ(windows.position(element, 0.1), corner);
  }
  // Sizes that cannot be a window's are refused without asking.
  const uint64_t requests = scene.session->requestsSent();
  EXPECT_FALSE(windows.setSize({scene.waylandPid(), wayland->client}, QSizeF(0, 100), kCompositorTimeout));
  EXPECT_FALSE(windows.setPosition({scene.waylandPid(), wayland->client}, QPointF(qInf(), 0), kCompositorTimeout));
  EXPECT_EQ(scene.session->requestsSent(), requests);
}

inline void checkActivationMakesTheOwnerFrontmost(const CompositorScene& scene) {
  const auto wayland = scene.open(*scene.wayland, "act-w", "Activated Wayland window");
  const auto x11 = scene.open(*scene.x11, "act-x", "Activated X11 window");
  ASSERT_TRUE(wayland && x11) << scene.describe();
  QTemporaryDir applications;
  QFile entry(applications.filePath(QStringLiteral("com.corvane.TestWindows.desktop")));
  ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
  entry.write("[Desktop Entry]\nType=Application\nName=Corvane Test Windows\nExec=\"" +
              QFile::encodeName(TestWindowClient::defaultProgram()) + "\"\n");
  entry.close();
  LinuxWorkspace workspace(QStringLiteral("/proc"), scene.session.get(), {applications.path()});
  std::vector<std::optional<RunningApplication>> activated;
  QObject::connect(&workspace, &Workspace::applicationActivated,
                   [&](const std::optional<RunningApplication>& app) { activated.push_back(app); });

  // Whichever is active already (compositors differ in focusing a new X11 window) comes second.
  std::vector<std::pair<int32_t, uint32_t>> order{{scene.waylandPid(), wayland->client}, {scene.x11Pid(), x11->client}};
  if (scene.session->snapshot()->active == wayland->client) std::swap(order[0], order[1]);
  for (const auto& [pid, client] : order) {
    SCOPED_TRACE(pid);
    activated.clear();
    ASSERT_TRUE(workspace.activate(pid, false));
    ASSERT_TRUE(
        scene.waitUntil([&] { return !activated.empty() && activated.back() && activated.back()->pid == pid; }))
        << scene.describe();
    const auto app = activated.back();
    EXPECT_EQ(app->bundleIdentifier, QStringLiteral("com.corvane.TestWindows"));
    EXPECT_EQ(workspace.frontmostApplication()->pid, pid);
    EXPECT_EQ(scene.session->snapshot()->active, client);
  }
}

// `moveTo` moves the compositor's pointer to a position, as a device would.
inline void checkFollowsThePointer(const CompositorScene& scene, const std::function<bool(QPoint)>& moveTo) {
  const auto wayland = scene.open(*scene.wayland, "ptr-w", "Pointed-at Wayland window");
  ASSERT_TRUE(wayland) << scene.describe();
  CompositorAccessibilityService windows(*scene.session);
  const AccessibilityElement element{scene.waylandPid(), wayland->client};
  ASSERT_TRUE(windows.raise(element, kCompositorTimeout));
  const QRect frame = scene.session->snapshot()->find(wayland->client)->frameRect;
  for (const QPoint to : {frame.center(), frame.topLeft() + QPoint(10, 40)}) {
    ASSERT_TRUE(moveTo(to)) << "the compositor refused to move its pointer";
    ASSERT_TRUE(scene.waitUntil([&] { return scene.session->pointerPosition() == QPointF(to); }))
        << "pointer at " << (scene.session->pointerPosition() ? scene.session->pointerPosition()->x() : -1);
    EXPECT_EQ(windows.elementAtPoint(QPointF(to), 0.1), element) << scene.describe();
  }
  // Outside every window there is none.
  const QPoint corner(1275, 795);
  ASSERT_TRUE(moveTo(corner));
  ASSERT_TRUE(scene.waitUntil([&] { return scene.session->pointerPosition() == QPointF(corner); }));
  EXPECT_EQ(windows.elementAtPoint(QPointF(corner), 0.1), std::nullopt) << scene.describe();
}

// Drives the compositor's pointer as a device would.
struct PointerDriver {
  std::function<bool(QPoint)> moveBy;
  std::function<bool(int evdevButton, bool down)> button;
};

// The position the engine gives each event on this desktop, from the compositor's reports: while
// another client holds the pointer for a drag (the compositor moving a window by its title bar, an
// application taking a press in its window), and while the engine swallows the motion itself (the
// compositor's pointer stays, the engine's position moves on by the deltas and is taken back from
// the compositor once the hold ends).
inline void checkLocatesEventsDuringADragAndWhileMotionIsHeld(const CompositorScene& scene,
                                                              const PointerDriver& pointer) {
  const auto wayland = scene.open(*scene.wayland, "drag-w", "Dragged-in Wayland window");
  // On the right, clear of the other tests' windows, the Wayland window under the X11 one: there,
  // where nothing else did, KWin's Xwayland window took no presses at all. The X11 window is opened
  // there, not moved there.
  const QPoint place(940, 40);
  const auto x11 =
      scene.open(*scene.x11, "drag-x", "Dragged X11 window", QRect(place + QPoint(0, 37), QSize(320, 200)));
  ASSERT_TRUE(wayland && x11) << scene.describe();
  CompositorAccessibilityService windows(*scene.session);
  PointerHoldTracker tracker(scene.session.get());
  tracker.setScreens({QRectF(0, 0, 1280, 800)});
  auto reported = [&] { return scene.session->pointerPosition(); };
  auto reportedAt = [&](QPoint at) { return scene.waitUntil([&] { return reported() == QPointF(at); }); };
  auto moveTo = [&](QPoint to) {
    const std::optional<QPointF> now = reported();
    return now && pointer.moveBy(to - now->toPoint()) && reportedAt(to);
  };
  auto deliver = [&](EventType type, QPoint delta, bool swallowed) {
    InputEvent event(type);
    event.setIntegerField(EventField::mouseEventDeltaX, delta.x());
    event.setIntegerField(EventField::mouseEventDeltaY, delta.y());
    const PointerHoldTracker::Located located = tracker.locate(event);
    tracker.delivered(located, swallowed);
    return located.at;
  };
  auto frameOf = [&](uint32_t client) {
    const ManagedWindow* w = scene.session->snapshot()->find(client);
    return w ? w->frameRect : QRect();
  };

  // KWin picks the window that has the pointer when the pointer moves, and takes a just-opened X11
  // window for input only a moment after it lists the window as shown and active: a pointer that
  // arrived before then stays with the window beneath, or with none, until it moves again, as a
  // user's pointer soon does. So the pointer jiggles by a pixel, and comes back, until the window
  // has it. The X11 window has had it once before the drags, as in any session.
  // Each step is waited for, so that the reported position is the pointer's again at the end.
  auto pointerInto = [&](TestWindowClient& client, const QString& id) {
    const std::optional<QPointF> start = reported();
    if (!start) return false;
    const QPoint at = start->toPoint();
    return scene.waitUntil([&] {
      if (client.hasPointer(id)) return true;
      if (pointer.moveBy({1, 0})) reportedAt(at + QPoint(1, 0));
      if (pointer.moveBy({-1, 0})) reportedAt(at);
      return false;
    });
  };
  ASSERT_TRUE(moveTo(frameOf(x11->client).center()));
  ASSERT_TRUE(pointerInto(*scene.x11, QStringLiteral("drag-x")))
      << scene.desktop->describeXPointer() << "\n" << scene.describe();

  struct Drag {
    const char* what;
    bool wayland;   // else the X11 window
    bool titleBar;  // else inside the window, which its application takes
  };
  // The X11 window's title-bar drag, which moves it, comes last.
  for (const Drag& drag : {Drag{"a drag inside a Wayland window", true, false},
                           Drag{"a drag inside an X11 window", false, false},
                           Drag{"a Wayland window dragged by its title bar", true, true},
                           Drag{"an X11 window dragged by its title bar", false, true}}) {
    SCOPED_TRACE(drag.what);
    TestWindowClient& client = drag.wayland ? *scene.wayland : *scene.x11;
    const QString id = drag.wayland ? QStringLiteral("drag-w") : QStringLiteral("drag-x");
    const AccessibilityElement element = drag.wayland
                                             ? AccessibilityElement{scene.waylandPid(), wayland->client}
                                             : AccessibilityElement{scene.x11Pid(), x11->client};
    if (drag.wayland) {
      ASSERT_TRUE(windows.setPosition(element, QPointF(place), kCompositorTimeout)) << scene.describe();
    }
    // In front, and active, since a press on an inactive title bar may only activate the window.
    ASSERT_TRUE(windows.raise(element, kCompositorTimeout)) << scene.describe();
    ASSERT_TRUE(windows.setFocusedWindow(element.pid, element, kCompositorTimeout)) << scene.describe();
    const QRect before = frameOf(element.window);
    const QPoint from = drag.titleBar ? QPoint(before.center().x(), before.top() + 12) : before.center();
    ASSERT_TRUE(scene.waitUntil([&] { return windows.elementAtPoint(QPointF(from), 0.1) == element; }))
        << scene.describe();
    // The press is the window's once the compositor has given it the pointer, which Mutter does a
    // frame or more after the motion that brought the pointer there (the position it reports comes
    // at once): a press before that reaches nobody, and its drag moves nothing.
    ASSERT_TRUE(moveTo(before.center())) << "pointer at " << reported().value_or(QPointF(-1, -1)).x();
    // Where the pointer and the press went instead, for a failure's message.
    TestWindowClient& other = drag.wayland ? *scene.x11 : *scene.wayland;
    const QString otherId = drag.wayland ? QStringLiteral("drag-x") : QStringLiteral("drag-w");
    auto elsewhere = [&] {
      return "; the other window has the pointer: " + std::to_string(other.hasPointer(otherId)) +
             ", its presses: " + std::to_string(other.presses(otherId).value_or(-1)) + "\n" + scene.describe() +
             "\n" + scene.desktop->describeXPointer() + "\nthis window's events: " + client.trail(id) +
             "\nthe other window's events: " + other.trail(otherId) + "\n";
    };
    if (!pointerInto(client, id)) {
      // Whether the other window holds the pointer as a grab would (it keeps it clear of every
      // window) or only because the compositor finds it under the pointer.
      const std::string where = elsewhere();
      const QPoint clear(1275, 795);
      const bool moved = moveTo(clear);
      const bool kept = !scene.waitUntil([&] { return !other.hasPointer(otherId); }, 2);
      FAIL() << "the window never had the pointer" << where << "moved clear of every window: " << moved
             << ", the other window kept the pointer there: " << kept;
    }
    ASSERT_TRUE(moveTo(from)) << "pointer at " << reported().value_or(QPointF(-1, -1)).x();
    const int presses = client.presses(id).value_or(-1);
    EXPECT_EQ(deliver(EventType::mouseMoved, {}, false), QPointF(from));
    ASSERT_TRUE(pointer.button(BTN_LEFT, true));
    EXPECT_EQ(deliver(EventType::leftMouseDown, {}, false), QPointF(from));
    QPoint at = from;
    std::string trail = "frame during the drag:";  // for a failure's message
    for (int i = 0; i < 6; ++i) {
      const QPoint step(-25, 15);
      ASSERT_TRUE(pointer.moveBy(step));
      at += step;
      ASSERT_TRUE(reportedAt(at)) << "the compositor stopped reporting the pointer during the drag, at "
                                  << reported().value_or(QPointF(-1, -1)).x() << ","
                                  << reported().value_or(QPointF(-1, -1)).y();
      EXPECT_EQ(deliver(EventType::leftMouseDragged, step, false), QPointF(at));
      const QPoint corner = frameOf(element.window).topLeft();
      trail += QStringLiteral(" %1,%2").arg(corner.x()).arg(corner.y()).toStdString();
    }
    // The compositor reports the window as being moved by the user until the release has ended the move.
    auto dragged = [&] {
      const ManagedWindow* w = scene.session->snapshot()->find(uint32_t(element.window));
      return w && w->moving;
    };
    if (drag.titleBar) {
      EXPECT_TRUE(scene.waitUntil(dragged)) << "no drag reported";
      // The compositor holds the pointer and moves the window along (up to its snapping to edges)
      // from when it takes the press as the start of a move, which may be after some of the
      // motion: on GNOME a Wayland window's own title bar asks for the move once its application
      // has the press, and a move asked for after the button went up is refused. So the button
      // stays down, and the pointer is moved again where it is, until the window has followed it.
      auto followed = [&] {
        return (frameOf(element.window).topLeft() - (before.topLeft() + at - from)).manhattanLength() <= 20;
      };
      EXPECT_TRUE(scene.waitUntil([&] {
        if (followed()) return true;
        pointer.moveBy({});
        return false;
      })) << trail << "\n" << scene.describe();
    }
    ASSERT_TRUE(pointer.button(BTN_LEFT, false));
    EXPECT_EQ(deliver(EventType::leftMouseUp, {}, false), QPointF(at));
    EXPECT_TRUE(scene.waitUntil([&] { return !dragged(); })) << "the drag never ended";
    if (!drag.titleBar) {
      EXPECT_TRUE(scene.waitUntil([&] { return client.presses(id) == presses + 1; }))
          << "the application never had the press" << elsewhere();
      EXPECT_EQ(frameOf(element.window), before);
    }
  }

  SCOPED_TRACE("the engine swallows the motion (a gesture drawn with the right button)");
  const QPoint held(640, 400);
  ASSERT_TRUE(moveTo(held));
  EXPECT_EQ(deliver(EventType::rightMouseDown, {}, true), QPointF(held));
  // The compositor never sees these: its pointer stays, the engine's position moves on.
  EXPECT_EQ(deliver(EventType::rightMouseDragged, {40, 0}, true), QPointF(held));
  EXPECT_EQ(deliver(EventType::rightMouseDragged, {40, -20}, true), QPointF(held + QPoint(80, -20)));
  EXPECT_EQ(deliver(EventType::rightMouseDragged, {0, 10}, true), QPointF(held + QPoint(80, -10)));
  // Kept on the compositor's screen, as its own pointer is.
  EXPECT_EQ(deliver(EventType::rightMouseDragged, {2000, 0}, true), QPointF(1279, held.y() - 10));
  EXPECT_EQ(reported(), QPointF(held));
  EXPECT_EQ(deliver(EventType::rightMouseUp, {}, true), QPointF(1279, held.y() - 10));
  EXPECT_FALSE(tracker.isHolding());
  // Once the hold is over, motion reaches the compositor again, and its position is the engine's.
  ASSERT_TRUE(pointer.moveBy({-30, 20}));
  ASSERT_TRUE(reportedAt(held + QPoint(-30, 20)));
  EXPECT_EQ(deliver(EventType::mouseMoved, {-30, 20}, false), QPointF(held + QPoint(-30, 20)));
}

inline void checkClosedWindowsLeaveTheList(const CompositorScene& scene) {
  const auto wayland = scene.open(*scene.wayland, "gone-w", "Closed Wayland window");
  const auto x11 = scene.open(*scene.x11, "gone-x", "Closed X11 window");
  ASSERT_TRUE(wayland && x11) << scene.describe();
  CompositorAccessibilityService windows(*scene.session);
  ASSERT_TRUE(scene.wayland->close(QStringLiteral("gone-w")));
  ASSERT_TRUE(scene.x11->close(QStringLiteral("gone-x")));
  EXPECT_TRUE(scene.waitUntil([&] {
    const auto s = scene.session->snapshot();
    return !s->find(wayland->client) && !s->find(x11->client);
  })) << scene.describe();
  const uint64_t requests = scene.session->requestsSent();
  EXPECT_FALSE(windows.setPosition({scene.waylandPid(), wayland->client}, QPointF(10, 10), kCompositorTimeout));
  EXPECT_FALSE(windows.raise({scene.x11Pid(), x11->client}, kCompositorTimeout));
  EXPECT_EQ(scene.session->requestsSent(), requests);
}

// The compositor reports its one 1280x800 screen with the work area windows are laid out in.
inline void checkReportsTheWorkArea(const CompositorScene& scene, const QRect& workArea) {
  const std::vector<ScreenWorkArea> expected{{QRect(0, 0, 1280, 800), workArea}};
  EXPECT_TRUE(scene.waitUntil([&] { return scene.session->workAreas() == expected; })) << [&] {
    QString seen;
    for (const ScreenWorkArea& a : scene.session->workAreas())
      seen += QStringLiteral("%1x%2+%3+%4 ").arg(a.workArea.width()).arg(a.workArea.height()).arg(a.workArea.x()).arg(a.workArea.y());
    return seen.toStdString();
  }();
}

// The real program on a Wayland session whose desktop prefers Wayland for Qt applications puts its
// windows on Xwayland, where its overlays stay unfocused and are placed where it puts them; no
// window of it asks for an opacity the window system cannot give.
inline void checkTheProgramsWindowsGoThroughXwayland(const CompositorScene& scene) {
  const QProcessEnvironment x11Clients = scene.desktop->x11ClientEnvironment();
  QProcessEnvironment env = scene.desktop->waylandClientEnvironment();
  ASSERT_EQ(env.value(QStringLiteral("QT_QPA_PLATFORM")), QStringLiteral("wayland"));
  env.insert(QStringLiteral("DISPLAY"), scene.desktop->xDisplay());
  if (x11Clients.contains(QStringLiteral("XAUTHORITY")))
    env.insert(QStringLiteral("XAUTHORITY"), x11Clients.value(QStringLiteral("XAUTHORITY")));
  env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
  // A desktop of another name: the program's own window access would replace the suite's.
  env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("Corvane-Test"));
  env.insert(QStringLiteral("CORVANE_TEST_ENVIRONMENT"), QStringLiteral("1"));
  QProcess corvane;
  corvane.setProcessEnvironment(env);
  corvane.setProcessChannelMode(QProcess::MergedChannels);
  corvane.start(QStringLiteral(CORVANE_BINARY), {});
  ASSERT_TRUE(corvane.waitForStarted(10000));
  const int32_t pid = int32_t(corvane.processId());

  // Through the X server, as the window backend of an X11 desktop reads it.
  if (x11Clients.contains(QStringLiteral("XAUTHORITY")))
    qputenv("XAUTHORITY", x11Clients.value(QStringLiteral("XAUTHORITY")).toLocal8Bit());
  X11Session xwayland({.display = scene.desktop->xDisplay().toLocal8Bit()});
  xwayland.start();
  const auto deadline = X11Session::deadlineAfter(30);
  for (uint64_t seen = xwayland.changeCount(); !xwayland.isConnected(); seen = xwayland.changeCount())
    if (!xwayland.waitForChange(seen, deadline)) break;
  const X11Session::Check found = xwayland.waitFor(
      [pid](const X11Snapshot& s) {
        for (const X11Window& w : s.windows)
          if (w.pid == pid && w.onScreen) return X11Session::Check::satisfied;
        return X11Session::Check::pending;
      },
      deadline);
  corvane.terminate();
  corvane.waitForFinished(10000);
  const QString output = QString::fromLocal8Bit(corvane.readAll());
  EXPECT_EQ(found, X11Session::Check::satisfied) << "no window of the program on Xwayland:\n" << output.toStdString();
  EXPECT_FALSE(output.contains(QStringLiteral("does not support setting window opacity"))) << output.toStdString();
}

}  // namespace corvane::test
