/*
 * Runs a snap and restore round trip on a real client window, once for each name from
 * windowManagers(). Requests go through the manager and the test platform; results are polled from
 * the desktop session's snapshot, since the window manager applies them in its own time.
 */
#include "model/SettingsStore.h"
#include "snapping/WindowSnapManager.h"
#include "support/WindowManagerParams.h"
#include "support/X11TestDesktop.h"
#include "support/X11TestPlatform.h"

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

class X11WindowSnap : public ::testing::TestWithParam<const char*> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(WindowManagers, X11WindowSnap, windowManagers(), windowManagerName);

// The snap manager moves another application's real window: the focused one, into the
// left half of the 1280 × 800 screen (margin 8, gap 8), and back.
TEST_P(X11WindowSnap, SnapsTheFocusedWindowToTheLeftHalfAndRestoresIt) {
  QString error;
  auto desktop = X11TestDesktop::start(QString::fromLatin1(GetParam()), &error);
  ASSERT_TRUE(desktop) << error.toStdString();
  auto client = desktop->launchClient(QStringLiteral("TestWindows"));
  const std::optional<uint32_t> window = client->open("a", "Editor", QRect(300, 200, 500, 300));
  ASSERT_TRUE(window && desktop->waitForWindow(*window));
  const int32_t pid = int32_t(client->pid());

  X11TestPlatform platform(desktop->session(), {}, QSize(1280, 800));
  UserDefaults defaults;
  SettingsStore settings{defaults, platform.mainScheduler(), platform.clock()};
  // Each request below gets a single runDue(), so no animation steps may be left for later.
  settings.windowSnapAnimate.set(false);
  WindowSnapManager manager(platform, settings);
  // The snap takes no window argument, so the client must be frontmost before the first request.
  ASSERT_TRUE(desktop->waitUntil([&] {
    const auto front = platform.workspace().frontmostApplication();
    return front && front->pid == pid;
  }));
  auto frame = [&] {
    // Takes a new snapshot on each call, so polling sees changes; a missing window gives a null
    // rectangle.
    const X11Window* w = desktop->session().snapshot()->find(*window);
    return w ? w->frameRect : QRect();
  };
  // Read back, not assumed to be the requested 300,200 500x300: a window manager may place or
  // decorate the window differently.
  const QRect original = frame();

  manager.snapFocusedWindow(WindowSnapTarget::left, SnapFraction::half);
  platform.runDue();
  EXPECT_TRUE(desktop->waitUntil([&] { return frame() == QRect(8, 8, 630, 784); }))
      << frame().x() << "," << frame().y() << " " << frame().width() << "x" << frame().height();

  manager.snapFocusedWindow(WindowSnapTarget::restore, SnapFraction::half);
  platform.runDue();
  EXPECT_TRUE(desktop->waitUntil([&] { return frame() == original; }));
}
