// The Exceptions tab with 200 per-app exceptions: building the pane (list, hint and tip) from the
// store, and switching the selected application, which replaces the inspector. Goals: building
// under 16 ms, switching under 8 ms.

#include "engine/CursorController.h"
#include "engine/DeviceManager.h"
#include "engine/RunningAppsMonitor.h"
#include "model/AppNotifications.h"
#include "model/SettingsStore.h"
#include "model/UserDefaults.h"
#include "platform/sim/SimPlatform.h"
#include "ui/FakeEngineStatus.h"
#include "ui/SmoothTheme.h"
#include "ui/panes/exceptions/ExceptionsView.h"

#include <QApplication>
#include <QLayout>
#include <QPixmap>

#include <benchmark/benchmark.h>

using namespace corvane;

namespace {

struct Scene {
  Scene() {
    SmoothTheme::setAnimationsEnabled(false);
    QPixmap icon(32, 32);
    icon.fill(Qt::darkCyan);
    std::vector<AppException> exceptions;
    for (int i = 0; i < 200; ++i) {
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

Scene* currentScene = nullptr;

void layOut(QWidget* widget) {
  widget->ensurePolished();
  if (widget->layout()) widget->layout()->activate();
  if (auto* area = qobject_cast<QScrollArea*>(widget); area && area->widget() && area->widget()->layout())
    area->widget()->layout()->activate();
}

// Builds the pane at the settings window's content size, lays it out, and destroys it.
void BM_BuildExceptionsPane(benchmark::State& state) {
  Scene& scene = *currentScene;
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
  Scene& scene = *currentScene;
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

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES")) qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
  if (qEnvironmentVariableIsEmpty("CORVANE_TEST_ENVIRONMENT")) qputenv("CORVANE_TEST_ENVIRONMENT", "1");
  QApplication app(argc, argv);
  Scene built;
  currentScene = &built;
  benchmark::RegisterBenchmark("BM_BuildExceptionsPane", BM_BuildExceptionsPane)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_SwitchSelectedException", BM_SwitchSelectedException)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
