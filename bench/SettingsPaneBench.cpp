// Building what a settings tab shows, from the tab's selection to a laid-out widget, with the
// store holding what a long-time user's settings hold: about sixty mappings on ten buttons, twenty
// per-app exceptions and the default radial, gesture, function-key and substitution lists. Every pane in
// the registry gets its own benchmark (BM_BuildPane/<tab>), and so does the plugin hub the Settings tab
// shows on its plugins sub-tab; the editors the panes embed are built here too, as the mapping rows and
// scope selector of a full pane build them.

#include "AllocationCounter.h"
#include "diagnostics/FakeHttpClient.h"
#include "engine/CursorController.h"
#include "engine/DeviceManager.h"
#include "engine/RunningAppsMonitor.h"
#include "model/AppNotifications.h"
#include "model/SettingsStore.h"
#include "model/UserDefaults.h"
#include "platform/sim/SimPlatform.h"
#include "plugins/PluginManager.h"
#include "plugins/PluginSettingsApplier.h"
#include "shelf/DropShelfStore.h"
#include "ui/FakeEngineStatus.h"
#include "ui/SettingsRoutes.h"
#include "ui/SmoothTheme.h"
#include "ui/editors/ActionPicker.h"
#include "ui/editors/AppIconRow.h"
#include "ui/editors/MouseHardwareDiagram.h"
#include "ui/panes/SettingsPanes.h"
#include "ui/panes/mouse/PollingRateMeter.h"

#include <QApplication>
#include <QLayout>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

using namespace corvane;

namespace {

// Each call makes a new id, so two mappings for the same button and trigger are still separate
// entries.
ButtonMapping mapping(int button, ButtonTrigger trigger, ButtonAction action) {
  ButtonMapping m;
  m.id = QUuid::createUuid();
  m.event.buttonNumber = button;
  m.event.trigger = trigger;
  m.action = std::move(action);
  return m;
}

// Replaces each list it touches in the store. The random ids differ between runs, but the number
// and content of the entries do not.
void fillRealistically(SettingsStore& store) {
  std::vector<ButtonMapping> mappings = ButtonMapping::defaults();
  const ButtonTrigger triggers[] = {ButtonTrigger::click, ButtonTrigger::doubleClick, ButtonTrigger::hold,
                                    ButtonTrigger::dragLeft, ButtonTrigger::dragRight};
  const SystemAction actions[] = {SystemAction::snapLeft, SystemAction::missionControl, SystemAction::playPause,
                                  SystemAction::showRadialMenu, SystemAction::copy};
  // Ten buttons times five triggers add 50 mappings to the defaults. The index shifts by one per
  // button, so each button gets all five actions in a different order: button 2 starts at
  // actions[2], playPause, and its last trigger gets (2 + 4) % 5 = 1, missionControl.
  for (int button = 2; button <= 11; ++button)
    for (size_t i = 0; i < std::size(triggers); ++i)
      mappings.push_back(mapping(button, triggers[i], ButtonAction::systemAction(actions[(button + i) % 5])));
  // The loop already gave button 7 a click mapping, so this is a second entry for the same event.
  // It puts a keyboard shortcut among the system actions added above.
  mappings.push_back(mapping(7, ButtonTrigger::click,
                             ButtonAction::keyboardShortcut(KeyShortcut{40, 0x120000, QStringLiteral("K")})));
  store.buttonMappings.set(mappings);

  std::vector<AppException> exceptions;
  for (int i = 0; i < 20; ++i) {
    AppException e;
    e.id = QUuid::createUuid();
    e.bundleIdentifier = QStringLiteral("org.example.app%1").arg(i);
    e.appName = QStringLiteral("Example %1").arg(i);
    e.scrollSpeed = 1.5;
    // Even entries turn smooth scrolling on and odd ones off, so the twenty exceptions show both
    // states, ten of each.
    e.smoothScrollEnabled = i % 2 == 0;
    e.buttonMappings = std::map<QString, ButtonAction>{
        {QStringLiteral("3-click-0"), ButtonAction::systemAction(SystemAction::swipeBack)},
        {QStringLiteral("4-click-0"), ButtonAction::systemAction(SystemAction::swipeForward)}};
    exceptions.push_back(e);
  }
  store.exceptions.set(exceptions);
  store.functionKeyMappings.set(FunctionKeyMapping::defaults());
  store.keySubstitutions.set(KeySubstitution::defaults());
  store.radialMenuItems.set(RadialMenuItem::defaults());
  store.gestureRules.set(GestureRule::defaultRules());
  store.customGestures.set(CustomGesture::defaultGestures());
}

// Thirty running applications, as a busy desktop has.
void launchApps(SimPlatform& platform) {
  // Process ids run from 1000 to 1029 and the identifiers carry the same index, so no two
  // applications coincide.
  for (int i = 0; i < 30; ++i)
    platform.simWorkspace().launch(RunningApplication{1000 + i, QStringLiteral("org.example.Running%1").arg(i),
                                                       QStringLiteral("Running %1").arg(i), {}, {}, {}});
}

// Eight pointing devices, as a desk with a laptop, a dock and a few mice has: six external mice
// (two with stored overrides), a touchpad and a Magic Mouse.
void plugDevices(SimPlatform& platform, SettingsStore& store) {
  const char* mice[] = {"Logitech MX Master 3S", "Razer Naga Pro",      "SteelSeries Aerox 9",
                        "Generic USB Mouse",     "Razer DeathAdder V3", "Logitech G600"};
  int n = 0;
  for (const char* name : mice) {
    HidDeviceInfo info;
    // The counter is raised here, before its other uses, so the first mouse is input1 with vendor
    // 0x046E, and the sixth is input6. Key, vendor, product and maker therefore differ from mouse
    // to mouse.
    info.key = QStringLiteral("input%1").arg(++n);
    info.vendorId = 0x046D + n;
    info.productId = 0xC000 + n;
    info.transport = QStringLiteral("USB");
    info.product = QString::fromUtf8(name);
    info.manufacturer = QStringLiteral("Maker %1").arg(n);
    platform.simHidDevices().plug(info);
  }
  HidDeviceInfo touchpad;
  // Numbered well past the mice's input1 to input6, so the keys cannot collide if a few more mice
  // are added to the list.
  touchpad.key = QStringLiteral("input20");
  // The one device here that sets its kind; the others keep the default of HidDeviceInfo.
  touchpad.kind = HidDeviceInfo::Kind::touchpad;
  touchpad.transport = QStringLiteral("I2C");
  touchpad.product = QStringLiteral("SYNA8004:00 06CB:CD8B Touchpad");
  platform.simHidDevices().plug(touchpad);
  HidDeviceInfo magic;
  magic.key = QStringLiteral("input21");
  magic.vendorId = 0x05AC;
  magic.productId = 0x0269;
  magic.transport = QStringLiteral("Bluetooth");
  magic.product = QStringLiteral("Magic Mouse");
  platform.simHidDevices().plug(magic);

  QMap<QString, DeviceOverride> overrides;
  // Overrides are keyed by the id a device manager gives a device, so a temporary manager is asked
  // for the ids instead of building them by hand. It has to run after the devices are plugged in.
  // The list from mid is a value of its own and outlives the temporary manager; with fewer than
  // two devices it would simply be shorter.
  for (const PointingDevice& device : DeviceManager(&platform.simHidDevices(), platform.mainScheduler())
                                          .connectedDevices()
                                          .mid(0, 2)) {
    DeviceOverride record;
    record.assignedProfileId = QStringLiteral("mmo-12-button");
    record.mmoKeypadEnabled = true;
    overrides.insert(device.id, record);
  }
  store.deviceOverrides.set(overrides);
}

// The whole application state the panes need, built once and shared by every benchmark in this
// program. A benchmark that changes the store must therefore put it back, or later ones would
// measure different content. The services given to the routes refer to members through references,
// pointers and a captured this, so a scene must stay where it was built and outlive the widgets
// made from it.
struct Scene {
  Scene() {
    SmoothTheme::setAnimationsEnabled(false);
    fillRealistically(store);
    launchApps(platform);
    plugDevices(platform, store);
    // The manager was constructed with the other members, before the constructor body plugged
    // anything in, so it has to read the device list again.
    devices.refreshConnectedDevices();
    // The panes get the real store and the simulated platform. The two reporting callbacks do
    // nothing, so a pane can be given them without any report being made.
    registerSettingsPanes(routes, SettingsPaneServices{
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
                                      .dropShelf = &shelf,
                                      .runningApps = &apps,
                                      .plugins = [this]() -> PluginManager& { return plugins; },
                                      .workspace = &platform.workspace(),
                                  });
  }
  // Declaration order matters from here on: later members take references to the platform, the
  // defaults and the store in their initializers, and reverse destruction removes those users
  // first.
  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore store{defaults, platform.mainScheduler(), platform.clock()};
  test::FakeEngineStatus engine{&platform.mainScheduler()};
  AppNotifications notifications;
  DropShelfStore shelf{platform.clock(), platform.mainScheduler(), nullptr};
  SettingsRoutes routes;
  RunningAppsMonitor apps{platform.workspace()};
  CursorController cursor{store, platform};
  DeviceManager devices{&platform.simHidDevices(), platform.mainScheduler()};
  // The built-in catalogue and nothing installed; no network.
  QTemporaryDir pluginsDir;
  // This client and the applier below are declared ahead of the plugin manager because its
  // initializer takes both.
  FakeHttpClient pluginHttp;
  PluginSettingsApplier pluginApplier{store, platform.clock()};
  // Both paths lie inside the temporary folder, so the plugin folder and the catalogue cache stay
  // apart from those of a user. The folder is declared earlier and so is deleted only after the
  // manager is gone.
  PluginManager plugins{{defaults, pluginApplier, pluginHttp, platform.mainScheduler(), pluginsDir.filePath("Plugins"),
                         pluginsDir.filePath("catalog_cache.json"), QUrl(), QUrl()},
                        false};
};

// Made in main after the application object and gone before it.
Scene* currentScene = nullptr;
// Not checked for null: it may be called only after main has set the pointer, which holds for the
// benchmarks because main runs them after that.
Scene& scene() {
  return *currentScene;
}

// Builds, lays out at the settings window's content size, and destroys.
template <typename Build>
void buildLoop(benchmark::State& state, Build build) {
  // The host is never shown, so the figures cover construction, styling and layout but no
  // painting. It is made once, outside the timed loop.
  QWidget host;
  host.resize(700, 640);
  for (auto _ : state) {
    QWidget* widget = build(&host);
    widget->resize(host.size());
    // Qt polishes a widget when it is first shown. As this one never is, the style has to be
    // applied explicitly, or its cost and its effect on sizes would be missing.
    widget->ensurePolished();
    // A hidden widget's layout would otherwise wait for an event that this loop never processes.
    // Some widgets may have no layout, hence the check.
    if (widget->layout()) widget->layout()->activate();
    // Asking for the size hint makes the widget work out its preferred size, and DoNotOptimize
    // keeps the result in use.
    benchmark::DoNotOptimize(widget->sizeHint());
    // Deleting takes the widget out of the host's children, so they do not pile up and the host
    // will not delete it again. It happens inside the loop, so teardown is part of the measured
    // time.
    delete widget;
  }
}

// The tab must have a registered pane, as buildLoop uses the returned widget without a check; main
// registers this benchmark only for such tabs.
void BM_BuildPane(benchmark::State& state, SettingsTab tab) {
  buildLoop(state, [tab](QWidget* host) { return scene().routes.makePane(tab, host); });
}

// The Smart tab on each sub-tab, with a full radial menu (12 slices) and 20 recorded gestures.
void BM_BuildSmartSubTab(benchmark::State& state, SmartSubTab subTab) {
  SettingsStore& store = scene().store;
  // Copies of the shared lists, put back at the end. The library may call this function several
  // times while it settles on an iteration count, and each call has to start from the same store.
  const std::vector<RadialMenuItem> slices = store.radialMenuItems();
  const std::vector<CustomGesture> gestures = store.customGestures();
  std::vector<RadialMenuItem> twelve = RadialMenuItem::defaults();
  // Pads the list with copies of its own first slices. With eight defaults, the sizes 8 to 11 give
  // the indices 0 to 3, so slices one to four appear twice. The index relies on there being at
  // least eight defaults.
  while (twelve.size() < 12) {
    RadialMenuItem extra = twelve[twelve.size() % 8];
    // A copy would otherwise share its id with the slice it came from.
    extra.id = QUuid::createUuid();
    twelve.push_back(extra);
  }
  store.radialMenuItems.set(twelve);
  std::vector<CustomGesture> twenty;
  for (int i = 0; i < 20; ++i) {
    // Starts from the first default gesture, so the fields not set here keep realistic values. The
    // list of defaults must not be empty.
    CustomGesture g = CustomGesture::defaultGestures(QDateTime::currentDateTimeUtc()).front();
    g.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    g.name = QStringLiteral("Gesture %1").arg(i);
    // Appends 40 points to whatever the default gesture already holds. x runs from 0 to 117 in
    // steps of 3, while y climbs by 7 and wraps below 60: point 8 is at (24, 56) and point 9 at
    // (27, 3), which makes a saw-tooth stroke.
    for (int p = 0; p < 40; ++p) g.rawPoints.push_back({double(p * 3), double((p * 7) % 60)});
    twenty.push_back(g);
  }
  store.customGestures.set(twenty);
  // The build below asks only for the Smart tab, so the sub-tab has to be chosen through the store
  // beforehand.
  store.selectedSmartSubTab.set(subTab);
  buildLoop(state, [](QWidget* host) { return scene().routes.makePane(SettingsTab::smart, host); });
  store.selectedSmartSubTab.set(SmartSubTab::windows);
  store.radialMenuItems.set(slices);
  store.customGestures.set(gestures);
}

// The Settings tab on its plugins sub-tab: the plugin hub with a card per catalogue plugin.
void BM_BuildPluginHub(benchmark::State& state) {
  SettingsStore& store = scene().store;
  // As with the Smart tab, the store selects the sub-tab, and makePane is then asked for the
  // Settings tab alone.
  store.selectedSettingsSubsection.set(SettingsSubsection::plugins);
  // Reported beside the time, so that a slower result can be told from a longer catalogue.
  state.counters["cards"] = double(scene().plugins.curatedCatalog().size());
  buildLoop(state, [](QWidget* host) { return scene().routes.makePane(SettingsTab::settings, host); });
  // Goes back to the general sub-tab, so that another benchmark building the Settings tab does not
  // get the hub.
  store.selectedSettingsSubsection.set(SettingsSubsection::general);
}

// One action picker per stored mapping, as the buttons pane lists them.
void BM_BuildMappingRows(benchmark::State& state) {
  // Copied once, before the loop, so reading the store is not part of the time. The count includes
  // the default mappings as well as the 51 added to them.
  const std::vector<ButtonMapping> mappings = scene().store.buttonMappings();
  state.counters["rows"] = double(mappings.size());
  buildLoop(state, [&](QWidget* host) {
    // The pickers are children of this list, so the single delete in buildLoop removes them all
    // and the layout with them.
    auto* list = new QWidget(host);
    auto* rows = new QVBoxLayout(list);
    for (const ButtonMapping& m : mappings) rows->addWidget(new ActionPicker(m.action, true, list));
    return list;
  });
}

void BM_BuildAppIconRow(benchmark::State& state) {
  buildLoop(state, [](QWidget* host) {
    auto* row = new AppIconRow({}, std::nullopt, true, host);
    // Connects the new row to the shared monitor on every iteration, so the cost of following the
    // running applications is measured along with the row itself.
    row->followApps(scene().apps);
    return row;
  });
}

void BM_BuildMouseHardwareDiagram(benchmark::State& state) {
  // Fetched outside the loop, so only building the diagram from the mappings is timed.
  const std::vector<ButtonMapping> mappings = scene().store.buttonMappings();
  buildLoop(state, [&](QWidget* host) { return new MouseHardwareDiagram(3, mappings, host); });
}

// The polling-rate gauge's share of each pointer move: its monitor adds one to a counter, and
// allocates nothing.
void BM_PollingRateMonitorEvent(benchmark::State& state) {
  SimPlatform& platform = scene().platform;
  // A new meter for every call, so its count starts afresh and can be compared with this run's
  // iterations at the end.
  PollingRateMeter meter(platform.eventTaps(), platform.mainScheduler());
  meter.start();
  InputEvent move(EventType::mouseMoved);
  // Read after the meter has started, so what starting allocates is not charged to the events.
  const long before = gAllocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(platform.simEventTaps().deliver(move));
  state.counters["allocations/event"] =
      benchmark::Counter(double(gAllocations.load() - before) / double(state.iterations()));
  // Guards the result: if the meter did not count exactly one event per delivery, the time would
  // describe something other than its work, so the run is reported as an error.
  if (meter.eventCount() != int64_t(state.iterations())) state.SkipWithError("the gauge missed events");
}

}  // namespace

int main(int argc, char** argv) {
  // The defaults here apply only when the variable is unset or empty, so a caller can still choose
  // another platform or see the log. They are set before the application object, which reads the
  // platform choice as it is constructed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES")) qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
  if (qEnvironmentVariableIsEmpty("CORVANE_TEST_ENVIRONMENT")) qputenv("CORVANE_TEST_ENVIRONMENT", "1");
  QApplication app(argc, argv);
  Scene built;
  currentScene = &built;
  for (SettingsTab tab : allCases<SettingsTab>()) {
    // Without this check makePane would be asked for a tab nobody registered, and buildLoop needs
    // a widget back.
    if (!scene().routes.hasPane(tab)) continue;
    const std::string name = "BM_BuildPane/" + toString(tab).toStdString();
    // The tab is passed on as the benchmark's second argument. Registration happens at run time
    // because the set of tabs with a pane is known only once the scene has registered them.
    benchmark::RegisterBenchmark(name.c_str(), BM_BuildPane, tab)->Unit(benchmark::kMicrosecond);
  }
  for (SmartSubTab subTab : allCases<SmartSubTab>()) {
    // Spaces are taken out of the sub-tab's name, so the benchmark name can be typed as a filter
    // on the command line without quoting.
    const std::string name = "BM_BuildSmartSubTab/" + toString(subTab).remove(u' ').toStdString();
    benchmark::RegisterBenchmark(name.c_str(), BM_BuildSmartSubTab, subTab)->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("BM_BuildPluginHub", BM_BuildPluginHub)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_BuildMappingRows", BM_BuildMappingRows)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_BuildAppIconRow", BM_BuildAppIconRow)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_BuildMouseHardwareDiagram", BM_BuildMouseHardwareDiagram)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_PollingRateMonitorEvent", BM_PollingRateMonitorEvent);
  // Comes after the application object, which removes Qt's own options from argv, so the benchmark
  // library sees only what is left.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
