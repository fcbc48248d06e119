// The Exceptions tab with 200 and 1,000 per-app exceptions: building the pane (list, hint and tip)
// from the store, the same with its first paint in a shown window, 30 frames of scrolling (a wheel
// notch each, painted), the entrance fade painted frame by frame, and switching the selected
// application, which replaces the inspector. Goals: each scrolled or faded frame, and building with
// the first paint, under 16 ms (one frame); switching under 8 ms.

#include "engine/CursorController.h"
#include "engine/DeviceManager.h"
#include "engine/RunningAppsMonitor.h"
#include "model/AppNotifications.h"
#include "model/SettingsStore.h"
#include "model/UserDefaults.h"
#include "platform/sim/SimPlatform.h"
#include "ui/FakeEngineStatus.h"
#include "ui/FadeIn.h"
#include "ui/SmoothTheme.h"
#include "ui/SpringAnimation.h"
#include "ui/panes/exceptions/ExceptionsView.h"

#include <QApplication>
#include <QLayout>
#include <QPixmap>
#include <QScrollBar>

#include <map>

#include <benchmark/benchmark.h>

using namespace corvane;

namespace {

struct Scene {
  explicit Scene(int count) {
    SmoothTheme::setAnimationsEnabled(false);
    QPixmap icon(32, 32);
    icon.fill(Qt::darkCyan);
    std::vector<AppException> exceptions;
    for (int i = 0; i < count; ++i) {
      AppException e;
      e.id = QUuid::createUuid();
      e.bundleIdentifier = QStringLiteral("org.example.app%1").arg(i);
      e.appName = QStringLiteral("Example %1").arg(i);
      // A mix of what users override: some scrolling, some pointer, some buttons.
      if (i % 2 == 0) e.scrollSpeed = 1.5;
      if (i % 3 == 0) e.disableAcceleration = true;
      if (i % 5 == 0)
        e.buttonMappings = std::map<QString, ButtonAction>{
            {QStringLiteral("3-click-0"), ButtonAction::systemAction(SystemAction::swipeBack)}};
      exceptions.push_back(e);
      // Half of them are installed and have an icon.
      if (i % 2 == 0) platform.simWorkspace().setApplicationIcon(e.bundleIdentifier, QIcon(icon));
    }
    store.exceptions.set(exceptions);
  }
  SettingsPaneServices services() {
    return SettingsPaneServices{
        .settings = store,
        .scheduler = platform.mainScheduler(),
        .notifications = notifications,
        .clock = platform.clock(),
        .engine = [this]() -> EngineStatus& { return engine; },
        .permissionNotifications = platform.permissionNotifications(),
        .exportDiagnosticReport = [](QWidget*) {},
        .cursor = [this]() -> CursorController& { return cursor; },
        .eventTaps = platform.eventTaps(),
        .devices = [this]() -> DeviceManager& { return devices; },
        .reportDevice = [](const PointingDevice&) {},
        .runningApps = &apps,
        .workspace = &platform.workspace(),
    };
  }
  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore store{defaults, platform.mainScheduler(), platform.clock()};
  test::FakeEngineStatus engine{&platform.mainScheduler()};
  AppNotifications notifications;
  RunningAppsMonitor apps{platform.workspace()};
  CursorController cursor{store, platform};
  DeviceManager devices{&platform.simHidDevices(), platform.mainScheduler()};
};

// One scene per list length, made in main after the application object.
std::map<int, Scene*> scenes;

void layOut(QWidget* widget) {
  widget->ensurePolished();
  if (widget->layout()) widget->layout()->activate();
  if (auto* area = qobject_cast<QScrollArea*>(widget); area && area->widget() && area->widget()->layout())
    area->widget()->layout()->activate();
}

// Builds the pane at the settings window's content size, lays it out, and destroys it.
void BM_BuildExceptionsPane(benchmark::State& state) {
  Scene& scene = *scenes.at(int(state.range(0)));
  QWidget host;
  host.resize(700, 640);
  state.counters["exceptions"] = double(scene.store.exceptions().size());
  for (auto _ : state) {
    auto* pane = new ExceptionsView(scene.services(), &host);
    pane->resize(host.size());
    layOut(pane);
    benchmark::DoNotOptimize(pane->sizeHint());
    delete pane;
  }
}

// Selects one application after another (each click replaces the inspector and lays it out),
// letting the replaced inspector go as the event loop would.
void BM_SwitchSelectedException(benchmark::State& state) {
  Scene& scene = *scenes.at(int(state.range(0)));
  QWidget host;
  host.resize(700, 640);
  auto* pane = new ExceptionsView(scene.services(), &host);
  pane->resize(host.size());
  layOut(pane);
  const std::vector<AppException> list = scene.store.exceptions();
  size_t next = 0;
  for (auto _ : state) {
    pane->select(list[next].id);
    next = (next + 7) % list.size();
    layOut(pane);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  if (!pane->inspector()) state.SkipWithError("no inspector shown");
  delete pane;
}

// The settings window's content: a shown top-level window the pane fills, painted on demand.
struct ShownPane {
  explicit ShownPane(Scene& scene) {
    window.resize(700, 640);
    pane = new ExceptionsView(scene.services(), &window);
    pane->resize(window.size());
    window.show();
    layOut(pane);
    // The window is exposed and the scroll area learns its content's size on the next turns.
    QCoreApplication::processEvents();
    layOut(pane);
  }
  QWidget window;
  ExceptionsView* pane;
};

// Building the pane in a shown window up to its first painted frame.
void BM_BuildAndFirstPaint(benchmark::State& state) {
  Scene& scene = *scenes.at(int(state.range(0)));
  for (auto _ : state) {
    ShownPane shown(scene);
    shown.window.repaint();
  }
}

// 30 frames of wheel scrolling down the list, each frame scrolled by one notch and painted; the time
// is per frame.
void BM_ScrollFrame(benchmark::State& state) {
  Scene& scene = *scenes.at(int(state.range(0)));
  ShownPane shown(scene);
  shown.window.repaint();
  QScrollBar* bar = shown.pane->verticalScrollBar();
  const int notch = 3 * 20;
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % 30 == 0) bar->setValue(bar->minimum());
    bar->setValue(bar->value() + notch);
    shown.window.repaint();
  }
  state.counters["scroll range"] = double(bar->maximum());
}

// The pane's entrance fade with animations on, at 60 frames a second, each frame painted; the time
// is per frame, the first one (which takes the picture that the fade shows) included.
void BM_FadeInFrame(benchmark::State& state) {
  Scene& scene = *scenes.at(int(state.range(0)));
  ShownPane shown(scene);
  shown.window.repaint();
  SmoothTheme::setAnimationsEnabled(true);
  SpringAnimation* spring = nullptr;
  int t = 0;
  for (auto _ : state) {
    if (!shown.pane->graphicsEffect()) {
      state.PauseTiming();
      delete spring;
      FadeIn::start(shown.pane);
      spring = shown.pane->findChild<SpringAnimation*>(QString(), Qt::FindDirectChildrenOnly);
      spring->pause();
      t = 0;
      state.ResumeTiming();
    }
    spring->setCurrentTime(t += 16);
    shown.window.repaint();
  }
  SmoothTheme::setAnimationsEnabled(false);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES")) qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
  if (qEnvironmentVariableIsEmpty("CORVANE_TEST_ENVIRONMENT")) qputenv("CORVANE_TEST_ENVIRONMENT", "1");
  QApplication app(argc, argv);
  Scene two(200), thousand(1000);
  scenes = {{200, &two}, {1000, &thousand}};
  for (auto* bench : {benchmark::RegisterBenchmark("BM_BuildExceptionsPane", BM_BuildExceptionsPane),
                      benchmark::RegisterBenchmark("BM_BuildAndFirstPaint", BM_BuildAndFirstPaint),
                      benchmark::RegisterBenchmark("BM_ScrollFrame", BM_ScrollFrame)->Iterations(30),
                      benchmark::RegisterBenchmark("BM_FadeInFrame", BM_FadeInFrame),
                      benchmark::RegisterBenchmark("BM_SwitchSelectedException", BM_SwitchSelectedException)})
    bench->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
