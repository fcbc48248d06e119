// The window backend's reads that the event path makes, against a private X server with a
// window manager and two windows: each must answer from the session's snapshot, without a
// round trip to the server and without allocating.
#include "engine/FrontmostApplication.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/x11/X11AccessibilityService.h"
#include "platform/linux/x11/X11WindowList.h"
#include "support/X11TestDesktop.h"

#include "CachedReadMeasure.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdio>

using namespace corvane;
using namespace corvane::test;

namespace {

// The desktop is declared first so that it is destroyed last: the workspace, accessibility service
// and window list are all built on its session.
struct Scene {
  std::unique_ptr<X11TestDesktop> desktop;
  std::unique_ptr<TestWindowClient> client;
  std::unique_ptr<LinuxWorkspace> workspace;
  std::unique_ptr<X11AccessibilityService> accessibility;
  std::unique_ptr<X11WindowList> windowList;
  int32_t pid = 0;
  uint32_t window = 0;
};

// Borrowed from main, which owns the scene. It stays null when no scene could be made, and measure
// then skips the benchmark instead of dereferencing it.
Scene* gScene = nullptr;

template <class Read>
void measure(benchmark::State& state, Read read) {
  if (!gScene) {
    state.SkipWithError("no X server");
    return;
  }
  // The session's count of queued tasks is handed over as a function, so it can be sampled again
  // as the reads run.
  measureCachedRead(state, "serverRequests", [] { return gScene->desktop->session().tasksQueued(); }, read);
}

void BM_FrontmostApplicationKey(benchmark::State& state) {
  measure(state, [] { benchmark::DoNotOptimize(frontmostApplicationKey(*gScene->workspace)); });
}
BENCHMARK(BM_FrontmostApplicationKey);

void BM_ElementAtPoint(benchmark::State& state) {
  // By the rectangles requested in makeScene, this point lies in the Back window only, as Front
  // starts at x 300.
  measure(state,
          [] { benchmark::DoNotOptimize(gScene->accessibility->elementAtPoint(QPointF(150, 150), 0.05)); });
}
BENCHMARK(BM_ElementAtPoint);

void BM_RunningApplicationOfAWindowOwner(benchmark::State& state) {
  measure(state, [] { benchmark::DoNotOptimize(gScene->workspace->runningApplication(gScene->pid)); });
}
BENCHMARK(BM_RunningApplicationOfAWindowOwner);

void BM_CopyOnScreenWindows(benchmark::State& state) {
  std::vector<WindowInfo> windows;
  // The vector is made once and reused by every read, with room for more than the two test
  // windows, so its growth is kept out of the measurement.
  windows.reserve(16);
  measure(state, [&] { benchmark::DoNotOptimize(gScene->windowList->copyOnScreenWindows(windows)); });
}
BENCHMARK(BM_CopyOnScreenWindows);

void BM_PointerLocation(benchmark::State& state) {
  measure(state, [] { benchmark::DoNotOptimize(gScene->desktop->session().pointerPosition()); });
}
BENCHMARK(BM_PointerLocation);

// Returns null when the desktop does not start or either window fails to open or appear; whatever
// was already built is released with the partial scene.
std::unique_ptr<Scene> makeScene() {
  auto scene = std::make_unique<Scene>();
  QString error;
  scene->desktop = X11TestDesktop::start(QStringLiteral("openbox"), &error);
  if (!scene->desktop) {
    std::fprintf(stderr, "X11 benchmarks skipped: %s\n", qPrintable(error));
    return nullptr;
  }
  scene->client = scene->desktop->launchClient(QStringLiteral("TestWindows"));
  const auto back = scene->client->open("a", "Back", QRect(100, 100, 400, 300));
  const auto front = scene->client->open("b", "Front", QRect(300, 200, 400, 300));
  // The order of the tests matters: both results are checked before either is dereferenced.
  if (!back || !front || !scene->desktop->waitForWindow(*back) || !scene->desktop->waitForWindow(*front))
    return nullptr;
  scene->pid = int32_t(scene->client->pid());
  scene->window = *front;
  X11Session& session = scene->desktop->session();
  scene->workspace = std::make_unique<LinuxWorkspace>(QStringLiteral("/proc"), &session);
  scene->accessibility = std::make_unique<X11AccessibilityService>(session);
  scene->windowList = std::make_unique<X11WindowList>(session);
  // The pointer is moved first, then the wait runs until the session knows its position and the
  // workspace has a frontmost application, so the benchmarks do not start on empty answers.
  movePointer(scene->desktop->server().display(), QPoint(200, 200));
  scene->desktop->waitUntil(
      [&] { return session.pointerPosition().has_value() && scene->workspace->frontmostApplication(); });
  return scene;
}

}  // namespace

int main(int argc, char** argv) {
  // Set before QGuiApplication is constructed, so this process's own Qt does not need a display;
  // the X connection under test belongs to the scene.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  std::unique_ptr<Scene> scene = makeScene();
  gScene = scene.get();
  benchmark::RunSpecifiedBenchmarks();
  // Cleared before the local scene is destroyed, so the global never points at a dead object. The
  // scene, declared after app, is also gone before app is.
  gScene = nullptr;
  return 0;
}
