// The KWin adapter's reads that the event path makes, against a headless KWin with two
// windows: each must answer from the session's cached reports, without a request to KWin
// and without allocating.
#include "engine/FrontmostApplication.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/wayland/CompositorAccessibilityService.h"
#include "platform/linux/wayland/CompositorWindowList.h"
#include "platform/linux/wayland/KWinSession.h"
#include "support/CompositorTestDesktop.h"
#include "support/TestWindowClient.h"

#include "CachedReadMeasure.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdio>

using namespace corvane;
using namespace corvane::test;

namespace {

// Members are destroyed in reverse order, so the window list, the accessibility service and the
// workspace, all built on the session, go before it, and the session goes before the desktop whose
// bus it uses.
struct Scene {
  std::unique_ptr<CompositorTestDesktop> desktop;
  std::unique_ptr<KWinSession> session;
  std::unique_ptr<TestWindowClient> client;
  std::unique_ptr<LinuxWorkspace> workspace;
  std::unique_ptr<CompositorAccessibilityService> accessibility;
  std::unique_ptr<CompositorWindowList> windowList;
  int32_t pid = 0;
};

// Borrowed from the owner in main. Null when no scene could be made and again after the run, so
// benchmarks reach it through measure, which checks it first.
Scene* gScene = nullptr;

template <class Read>
void measure(benchmark::State& state, Read read) {
  // The read lambdas dereference gScene unchecked. This return keeps them from running without a
  // scene.
  if (!gScene) {
    state.SkipWithError("no KWin");
    return;
  }
  measureCachedRead(state, "compositorRequests", [] { return gScene->session->requestsSent(); }, read);
}

void BM_FrontmostApplicationKey(benchmark::State& state) {
  measure(state, [] { benchmark::DoNotOptimize(frontmostApplicationKey(*gScene->workspace)); });
}
BENCHMARK(BM_FrontmostApplicationKey);

void BM_ElementAtPoint(benchmark::State& state) {
  // The pointer was moved to this same point. It lies in the rectangle asked for "Front" (x 300 to
  // 700, y 200 to 500) and right of "Back", which ends at x 500.
  measure(state,
          [] { benchmark::DoNotOptimize(gScene->accessibility->elementAtPoint(QPointF(640, 400), 0.05)); });
}
BENCHMARK(BM_ElementAtPoint);

void BM_CopyOnScreenWindows(benchmark::State& state) {
  std::vector<WindowInfo> windows;
  // Reserved before measuring, so that listing two windows need not grow the vector during a
  // counted read.
  windows.reserve(16);
  measure(state, [&] { benchmark::DoNotOptimize(gScene->windowList->copyOnScreenWindows(windows)); });
}
BENCHMARK(BM_CopyOnScreenWindows);

void BM_PointerLocation(benchmark::State& state) {
  measure(state, [] { benchmark::DoNotOptimize(gScene->session->pointerPosition()); });
}
BENCHMARK(BM_PointerLocation);

bool waitUntil(KWinSession& session, const std::function<bool()>& condition) {
  const auto deadline = CompositorSession::deadlineAfter(20);
  for (;;) {
    // Taken before events and condition are looked at, so a change landing during the check
    // already differs from the count handed to waitForChange.
    const uint64_t seen = session.changeCount();
    QCoreApplication::processEvents();
    if (condition()) return true;
    const auto now = CompositorSession::Clock::now();
    if (now >= deadline) return false;
    // The 50 ms cap brings the loop back to Qt's events and the condition even when the session
    // reports nothing; the minimum keeps the last wait within the deadline.
    session.waitForChange(seen, std::min(deadline, now + std::chrono::milliseconds(50)));
  }
}

// Returns null on failure; main still runs the benchmarks, and each then reports itself skipped.
std::unique_ptr<Scene> makeScene() {
  auto scene = std::make_unique<Scene>();
  QString error;
  scene->desktop = CompositorTestDesktop::start({}, &error);
  if (!scene->desktop) {
    std::fprintf(stderr, "KWin benchmarks skipped: %s\n", qPrintable(error));
    return nullptr;
  }
  KWinSession::Options options;
  options.bus = scene->desktop->bus();
  scene->session = std::make_unique<KWinSession>(options);
  scene->session->start();
  KWinSession& session = *scene->session;
  scene->client = std::make_unique<TestWindowClient>(scene->desktop->waylandClientEnvironment());
  if (!scene->client->open("a", "Back", QRect(100, 100, 400, 300)) ||
      !scene->client->open("b", "Front", QRect(300, 200, 400, 300)))
    return nullptr;
  scene->pid = int32_t(scene->client->pid());
  scene->workspace = std::make_unique<LinuxWorkspace>(QStringLiteral("/proc"), &session);
  scene->accessibility = std::make_unique<CompositorAccessibilityService>(session);
  scene->windowList = std::make_unique<CompositorWindowList>(session);
  // Must come before the wait below, which needs a known pointer position.
  scene->desktop->movePointer(QPoint(640, 400));
  if (!waitUntil(session, [&] {
        return session.snapshot()->onScreen.size() >= 2 && session.pointerPosition() &&
               scene->workspace->frontmostApplication();
      })) {
    std::fprintf(stderr, "KWin benchmarks skipped: the windows or the pointer never showed\n");
    return nullptr;
  }
  return scene;
}

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin while the application object is constructed, so this has to be
  // set first.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  std::unique_ptr<Scene> scene = makeScene();
  gScene = scene.get();
  benchmark::RunSpecifiedBenchmarks();
  gScene = nullptr;
  return 0;
}
