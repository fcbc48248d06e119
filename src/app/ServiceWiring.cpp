/*
 * Joins the engine, the user interface, diagnostics and the updater by filling shared registries
 * with pointers, adapters and callbacks. Small adapter classes implement the engine's service
 * interfaces and forward each call to the component's shared instance, looked up at the time of
 * the call. The engine status is a single object, made on the first wiring; the settings window
 * and the diagnostics callbacks read it. attachSafety completes that object later, so it has to
 * come after wireEngineStatus.
 */
#include "app/ServiceWiring.h"

#include "app/LiveUpdater.h"

#include "diagnostics/AnalyticsService.h"
#include "diagnostics/CrashReporter.h"
#include "platform/InputSafetyHooks.h"
#include "diagnostics/DiagnosticsSources.h"
#include "diagnostics/UpdateManager.h"
#include "engine/AccessibilityDesyncDetector.h"
#include "engine/AccessibilityHelper.h"
#include "engine/AccessibilityPermissionWatch.h"
#include "engine/DeviceManager.h"
#include "engine/EngineServices.h"
#include "engine/EventTapManager.h"
#include "engine/EventTapSafetyWatchdog.h"
#include "engine/LiveEngineStatus.h"
#include "plugins/PluginManager.h"
#include "shelf/DropShelfManager.h"
#include "shelf/DropShelfPanel.h"
#include "shelf/DropShelfStore.h"
#include "snapping/GestureTrailPanel.h"
#include "snapping/RadialMenuManager.h"
#include "snapping/SnapPreviewPanel.h"
#include "snapping/WindowEdgeSnapDetector.h"
#include "snapping/WindowRadialDialManager.h"
#include "snapping/WindowSnapManager.h"
#include "ui/OverlayPanel.h"
#include "ui/SettingsWindowController.h"
#include "ui/UpdateStatus.h"

namespace corvane::ServiceWiring {
namespace {

// One object serves three engine interfaces: snapping goes to the window manager, drags and the
// active zone to the edge detector, and visibility and hiding to the preview panel. It has no
// state of its own.
class SnapServices : public WindowSnapService, public EdgeSnapService, public SnapPreviewService {
 public:
  void snapFocusedWindow(WindowSnapTarget target, SnapFraction fraction) override {
    WindowSnapManager::shared().snapFocusedWindow(target, fraction);
  }
  void throwFocusedWindow(bool next) override { WindowSnapManager::shared().throwFocusedWindow(next); }
  std::optional<WindowSnapTarget> activeSnapZone() const override {
    return WindowEdgeSnapDetector::shared().activeSnapZone();
  }
  void clearActiveSnapZone() override { WindowEdgeSnapDetector::shared().clearActiveSnapZone(); }
  void handleMouseDragged(QPointF location) override {
    WindowEdgeSnapDetector::shared().handleMouseDragged(location);
  }
  bool isVisible() const override { return SnapPreviewPanel::shared().panel().isVisible(); }
  void hide() override { SnapPreviewPanel::shared().hide(); }
};

class ShelfService : public DropShelfService {
 public:
  void handleMouseDragged(const InputEvent& event) override {
    DropShelfManager::shared().handleMouseDragged(event);
  }
  // Visibility is the store's record, not the panel's. hideShelf goes through the store as well,
  // while hidePanel addresses the panel directly.
  bool isVisible() const override { return DropShelfStore::shared().isVisible(); }
  void showShelf(std::optional<QPointF> at) override { DropShelfStore::shared().showShelf(at); }
  void hideShelf() override { DropShelfStore::shared().hideShelf(); }
  void hidePanel() override { DropShelfPanel::shared().hide(); }
};

class WindowService : public SettingsWindowService {
 public:
  bool isWindowVisible() const override {
    // The controller may have no window yet, which counts as not visible.
    const QWidget* window = SettingsWindowController::shared().window();
    return window && window->isVisible();
  }
  bool shouldPresentRepairSheet() const override {
    return SettingsWindowController::shared().shouldPresentRepairSheet;
  }
  void setShouldPresentRepairSheet(bool present) override {
    SettingsWindowController::shared().shouldPresentRepairSheet = present;
  }
  void show(std::optional<SettingsTab> tab) override { SettingsWindowController::shared().show(tab); }
};

class Diagnostics : public DiagnosticsService {
 public:
  void recordIssue(const QString& title, const QString& message, const std::optional<QJsonObject>& details,
                   const std::optional<QString>& logText) override {
    AnalyticsService::shared().recordIssue(title, message, details, logText);
  }
  void startAnalytics() override { AnalyticsService::shared().start(); }
  void stopAnalytics() override { AnalyticsService::shared().stop(); }
  void installCrashCapture() override { CrashReporter::installHandlers(); }
};

// Holds the one status object, null until wireEngineStatus makes it. Returning a reference to the
// pointer lets that function fill it in, and attachSafety can tell whether it exists.
LiveEngineStatus*& engineStatus() {
  static LiveEngineStatus* status = nullptr;
  return status;
}

}  // namespace

void wireEngineServices() {
  // Static because EngineServices keeps plain pointers to these adapters, which must stay valid
  // after this function returns. A repeated call would store the same addresses again.
  static SnapServices snap;
  static ShelfService shelf;
  static WindowService window;
  static Diagnostics diagnostics;
  EngineServices& services = EngineServices::shared();
  // The same address is stored three times, each converted to a different base class of the
  // adapter.
  services.windowSnap = &snap;
  services.edgeSnap = &snap;
  services.snapPreview = &snap;
  services.radialMenu = &RadialMenuManager::shared();
  services.windowDial = &WindowRadialDialManager::shared();
  services.gestureTrail = &GestureTrailPanel::shared();
  services.dropShelf = &shelf;
  services.settingsWindow = &window;
  services.diagnostics = &diagnostics;
  // Registers a function for use from a signal handler, so it is handed over now as a plain
  // function pointer with no context; nothing has to be looked up during a crash.
  InputSafetyHooks::setTapDisabler(&EventTapManager::disableTapFromSignalHandler, nullptr);
}

void wireEngineStatus() {
  // Made once and never deleted here, since the settings window and the diagnostics callbacks keep
  // pointers to it. The event-tap manager and the accessibility helper are fetched right away, but
  // the permission watch is passed as a function: start-up sets it up later, after the watchdog
  // and the health check.
  if (!engineStatus())
    engineStatus() = new LiveEngineStatus(
        {EventTapManager::shared(), AccessibilityHelper::shared(),
         []() -> AccessibilityPermissionWatch& { return AccessibilityPermissionWatch::shared(); }});
  SettingsWindowController::setSharedEngine(engineStatus());
}

void wireDiagnosticsSources() {
  // Makes sure the status exists before its pointer is captured below. If it was wired already,
  // this only hands the same object to the settings window again.
  wireEngineStatus();
  const LiveEngineStatus* engine = engineStatus();
  DiagnosticsSources& sources = DiagnosticsSources::shared();
  // The callbacks hold the pointer and query it when a report asks, so a report shows the state at
  // that moment and not at wiring.
  sources.engineRunning = [engine] { return engine->isRunning(); };
  sources.accessibilityGranted = [engine] { return engine->hasAccessibilityPermission(); };
  sources.circuitBreakerTripped = [engine] { return engine->isCircuitBreakerTripped(); };
  // The watchdog is attached only later, so it is tested on each call; until then there is no
  // reason to report, and likewise no timeout date below.
  sources.circuitBreakerReason = [engine]() -> std::optional<QString> {
    return engine->watchdog() ? engine->watchdog()->circuitBreakerReason() : std::nullopt;
  };
  sources.lastTimeoutDate = [engine]() -> std::optional<QDateTime> {
    return engine->watchdog() ? engine->watchdog()->lastTimeoutDate() : std::nullopt;
  };
  sources.accessibilityStatus = [engine] { return toString(engine->healthStatus().kind()); };
  // Copies the device list into the vector type that the reports take, so the result does not
  // depend on later changes to the manager's list.
  sources.connectedDevices = [] {
    const QList<PointingDevice>& devices = DeviceManager::shared().connectedDevices();
    return std::vector<PointingDevice>(devices.cbegin(), devices.cend());
  };
  // The plugin manager is looked up inside the callback, so wiring does not create it; it is made
  // only when first needed.
  sources.installedPluginCount = [] { return static_cast<int>(PluginManager::shared().installedPlugins().size()); };
  sources.enabledPluginCount = [] { return PluginManager::shared().enabledPluginCount(); };
}

void attachSafety() {
  // With no status wired this does nothing, and neither shared() call runs, so the watchdog and
  // the detector are not created from here either.
  if (engineStatus())
    engineStatus()->attachSafety(EventTapSafetyWatchdog::shared(), AccessibilityDesyncDetector::shared());
}

void wireUpdater() {
  // The static initializer makes one updater on the first call; it has no parent and is not
  // deleted here, so the shared pointer set below stays valid.
  static LiveUpdater* updater = new LiveUpdater(UpdateManager::shared());
  UpdateStatus::setShared(updater);
}

}  // namespace corvane::ServiceWiring
