#include "app/ServiceWiring.h"

#include "diagnostics/AnalyticsService.h"
#include "diagnostics/CrashReporter.h"
#include "platform/InputSafetyHooks.h"
#include "diagnostics/DiagnosticsSources.h"
#include "diagnostics/UpdateManager.h"
#include "engine/AccessibilityDesyncDetector.h"
#include "engine/AccessibilityHelper.h"
#include "engine/DeviceManager.h"
#include "engine/EngineServices.h"
#include "engine/EngineStatus.h"
#include "engine/EventTapManager.h"
#include "engine/EventTapSafetyWatchdog.h"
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

class SnapServices : public WindowSnapService, public EdgeSnapService, public SnapPreviewService {
 public:
  void snapFocusedWindow(WindowSnapTarget target, SnapFraction fraction) override {
    WindowSnapManager::shared().snapFocusedWindow(target, fraction);
  }
  void throwFocusedWindow(bool next) override { WindowSnapManager::shared().throwFocusedWindow(next); }
  std::optional<WindowSnapTarget> activeSnapZone() const override {
    return WindowEdgeSnapDetector::shared().activeSnapZone;
  }
  void clearActiveSnapZone() override { WindowEdgeSnapDetector::shared().activeSnapZone.reset(); }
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
  bool isVisible() const override { return DropShelfStore::shared().isVisible(); }
  void showShelf(std::optional<QPointF> at) override { DropShelfStore::shared().showShelf(at); }
  void hideShelf() override { DropShelfStore::shared().hideShelf(); }
  void hidePanel() override { DropShelfPanel::shared().hide(); }
};

class WindowService : public SettingsWindowService {
 public:
  bool isWindowVisible() const override {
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

// The engine as the settings window and the tray see it.
class LiveEngineStatus : public EngineStatus {
 public:
  LiveEngineStatus() {
    EventTapManager& tap = EventTapManager::shared();
    connect(&tap, &EventTapManager::isRunningChanged, this, &EngineStatus::changed);
    connect(&tap, &EventTapManager::hasAccessibilityPermissionChanged, this, &EngineStatus::changed);
  }
  void attachSafety() {
    if (watchdog_) return;
    watchdog_ = &EventTapSafetyWatchdog::shared();
    detector_ = &AccessibilityDesyncDetector::shared();
    connect(watchdog_, &EventTapSafetyWatchdog::circuitBreakerChanged, this, &EngineStatus::changed);
    connect(detector_, &AccessibilityDesyncDetector::statusChanged, this, &EngineStatus::changed);
    emit changed();
  }

  bool isRunning() const override { return EventTapManager::shared().isRunning(); }
  bool hasAccessibilityPermission() const override {
    return EventTapManager::shared().hasAccessibilityPermission();
  }
  bool isAccessibilityDesynced() const override {
    return detector_ && detector_->status().kind() == AccessibilityHealthStatus::Kind::desyncedGhostEntry;
  }
  bool isCircuitBreakerTripped() const override { return watchdog_ && watchdog_->isCircuitBreakerTripped(); }
  // Absent until start-up made them.
  const EventTapSafetyWatchdog* watchdog() const { return watchdog_; }
  const AccessibilityDesyncDetector* detector() const { return detector_; }
  void start() override { EventTapManager::shared().start(); }
  void stop() override { EventTapManager::shared().stop(); }
  void requestAccessibilityPermission() override {
    AccessibilityHelper& helper = AccessibilityHelper::shared();
    helper.openAccessibilitySettings();
    helper.pollForPermission(1.0, [] { EventTapManager::shared().start(); });
  }
  void performOneClickFix() override { AccessibilityDesyncDetector::shared().performOneClickFix(); }
  void resetCircuitBreaker() override { EventTapSafetyWatchdog::shared().resetCircuitBreaker(); }

 private:
  EventTapSafetyWatchdog* watchdog_ = nullptr;
  AccessibilityDesyncDetector* detector_ = nullptr;
};

UpdateStatus::Release releaseOf(const ReleaseItem& item) {
  return {item.title, item.version, item.gitTag};
}

class LiveUpdater : public UpdateStatus {
 public:
  LiveUpdater() {
    connect(&UpdateManager::shared(), &UpdateManager::stateChanged, this, &UpdateStatus::changed);
  }
  State state() const override {
    const UpdateState& state = UpdateManager::shared().state();
    switch (state.kind()) {
      case UpdateState::Kind::upToDate:
        return {Phase::upToDate, std::nullopt};
      case UpdateState::Kind::updateAvailable:
        return {Phase::updateAvailable, releaseOf(state.item())};
      case UpdateState::Kind::downloading:
        return {Phase::downloading, std::nullopt};
      case UpdateState::Kind::readyToInstall:
        return {Phase::readyToInstall, releaseOf(state.item())};
      case UpdateState::Kind::error:
        return {Phase::error, std::nullopt};
      case UpdateState::Kind::idle:
        return {Phase::idle, std::nullopt};
      case UpdateState::Kind::checking:
        return {Phase::checking, std::nullopt};
    }
    return {};
  }
  void checkForUpdates(bool silent) override { UpdateManager::shared().checkForUpdates(silent); }
  void applyUpdateAndRelaunch() override { UpdateManager::shared().applyUpdateAndRelaunch(); }
};

LiveEngineStatus*& engineStatus() {
  static LiveEngineStatus* status = nullptr;
  return status;
}

}  // namespace

void wireEngineServices() {
  static SnapServices snap;
  static ShelfService shelf;
  static WindowService window;
  static Diagnostics diagnostics;
  EngineServices& services = EngineServices::shared();
  services.windowSnap = &snap;
  services.edgeSnap = &snap;
  services.snapPreview = &snap;
  services.radialMenu = &RadialMenuManager::shared();
  services.windowDial = &WindowRadialDialManager::shared();
  services.gestureTrail = &GestureTrailPanel::shared();
  services.dropShelf = &shelf;
  services.settingsWindow = &window;
  services.diagnostics = &diagnostics;
  InputSafetyHooks::setTapDisabler(&EventTapManager::disableTapFromSignalHandler, nullptr);
}

void wireEngineStatus() {
  if (!engineStatus()) engineStatus() = new LiveEngineStatus;
  SettingsWindowController::setSharedEngine(engineStatus());
}

void wireDiagnosticsSources() {
  wireEngineStatus();
  const LiveEngineStatus* engine = engineStatus();
  DiagnosticsSources& sources = DiagnosticsSources::shared();
  sources.engineRunning = [engine] { return engine->isRunning(); };
  sources.accessibilityGranted = [engine] { return engine->hasAccessibilityPermission(); };
  sources.circuitBreakerTripped = [engine] { return engine->isCircuitBreakerTripped(); };
  sources.circuitBreakerReason = [engine]() -> std::optional<QString> {
    return engine->watchdog() ? engine->watchdog()->circuitBreakerReason() : std::nullopt;
  };
  sources.lastTimeoutDate = [engine]() -> std::optional<QDateTime> {
    return engine->watchdog() ? engine->watchdog()->lastTimeoutDate() : std::nullopt;
  };
  sources.accessibilityStatus = [engine] {
    return engine->detector() ? toString(engine->detector()->status().kind()) : QStringLiteral("checking");
  };
  sources.connectedDevices = [] {
    const QList<PointingDevice>& devices = DeviceManager::shared().connectedDevices();
    return std::vector<PointingDevice>(devices.cbegin(), devices.cend());
  };
  sources.installedPluginCount = [] { return static_cast<int>(PluginManager::shared().installedPlugins().size()); };
  sources.enabledPluginCount = [] { return PluginManager::shared().enabledPluginCount(); };
}

void attachSafety() {
  if (engineStatus()) engineStatus()->attachSafety();
}

void wireUpdater() {
  static LiveUpdater* updater = new LiveUpdater;
  UpdateStatus::setShared(updater);
}

}  // namespace corvane::ServiceWiring
