#pragma once

#include "diagnostics/FakeHttpClient.h"
#include "diagnostics/FeedbackTopic.h"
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
#include "shelf/ShelfPanelService.h"
#include "ui/ApplicationPresence.h"
#include "ui/FakeEngineStatus.h"
#include "ui/FakeUpdateStatus.h"
#include "ui/SettingsRoutes.h"
#include "ui/SettingsWindowController.h"
#include "ui/SmoothTheme.h"
#include "ui/panes/SettingsPanes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::test {

// Records what the shelf's window was asked to do.
struct RecordingShelfPanel : ShelfPanelService {
  void show(std::optional<QPointF> at) override { calls.push_back(at ? "show at point" : "show"); }
  void hide() override { calls.push_back("hide"); }
  std::vector<std::string> calls;
};

// A settings window controller on the simulated desktop with in-memory defaults, a scripted
// engine and a 1440×875 screen.
class SettingsFixture : public ::testing::Test {
 protected:
  SettingsFixture() {
    SmoothTheme::setAnimationsEnabled(false);
    controller.setVisibleFrameSource([this] { return screen; });
    registerSettingsPanes(routes, paneServices());
  }

  // What the registered panes were given: views built by hand get the same.
  SettingsPaneServices paneServices() {
    return SettingsPaneServices{
        .settings = store,
        .scheduler = platform.mainScheduler(),
        .notifications = notifications,
        .clock = platform.clock(),
        .engine = [this]() -> EngineStatus& { return engine; },
        .permissionNotifications = platform.permissionNotifications(),
        .exportDiagnosticReport = [this](QWidget*) { ++reportExports; },
        .cursor = [this]() -> CursorController& { return cursor; },
        .eventTaps = platform.eventTaps(),
        .devices = [this]() -> DeviceManager& { return devices; },
        .reportDevice =
            [this](const PointingDevice& device) {
              reportedDevices << device;
              controller.showFeedback(
                  toString(FeedbackTopic::mouseHardwareSupport),
                  QVariant::fromValue(device));
            },
        .dropShelf = &shelf,
        .runningApps = &apps,
        .loginItems = &platform.loginItems(),
        .updates = &updates,
        .windows = &controller,
        .support = supportTools(),
        .plugins = [this]() -> PluginManager& { return plugins; },
        .workspace = &platform.workspace(),
    };
  }

  // The support sub-tab's services: a fixed ID and report, and a record of what was asked.
  SupportTools supportTools() {
    SupportTools tools;
    tools.supportIdentifier = [] { return QStringLiteral("TEST-CORV-ANE-001"); };
    tools.reportText = [] { return QStringLiteral("REPORT TEXT"); };
    tools.exportReport = [this](QWidget*, std::function<void(std::optional<QString>)> done) {
      ++reportExports;
      if (done) done(reportExportPath);
    };
    tools.postAnonymousLog = [this] { ++postedLogs; };
    tools.accessSetupCommand = [] {
      return QStringList{QStringLiteral("pkexec"), QStringLiteral("/opt/Corvane Apps/corvane-input-setup")};
    };
    tools.osVersion = [] { return QStringLiteral("Debian GNU/Linux 12 (bookworm)"); };
    tools.openUrl = [this](const QUrl& url) { return platform.workspace().openUrl(url); };
    return tools;
  }

  SimPlatform platform;
  RunningAppsMonitor apps{platform.workspace()};
  UserDefaults defaults;
  SettingsStore store{defaults, platform.mainScheduler(), platform.clock()};
  FakeEngineStatus engine{&platform.mainScheduler()};
  int reportExports = 0;
  // Where an export of the diagnostic report is written (none: cancelled or failed).
  std::optional<QString> reportExportPath;
  int postedLogs = 0;
  FakeUpdateStatus updates;
  CursorController cursor{store, platform};
  // Lists the simulated desktop's devices (platform.simHidDevices()).
  DeviceManager devices{&platform.simHidDevices(), platform.mainScheduler()};
  // Every device a Devices tab card reported.
  QList<PointingDevice> reportedDevices;
  RecordingShelfPanel shelfPanel;
  DropShelfStore shelf{platform.clock(), platform.mainScheduler(), &shelfPanel};
  // The plugins the hub shows: the built-in catalogue, nothing installed, no network.
  QTemporaryDir pluginsDir;
  FakeHttpClient pluginHttp;
  PluginSettingsApplier pluginApplier{store, platform.clock()};
  PluginManager plugins{{defaults, pluginApplier, pluginHttp, platform.mainScheduler(), pluginsDir.filePath("Plugins"),
                         pluginsDir.filePath("catalog_cache.json"), QUrl(), QUrl()},
                        false};
  ApplicationPresence presence;
  AppNotifications notifications;
  SettingsRoutes routes;
  std::optional<QRect> screen = QRect(0, 25, 1440, 875);
  // How often the settings window asked to end the application.
  int settingsWindowQuits = 0;
  SettingsWindowController controller{SettingsWindowController::Services{
      store, engine, platform.mainScheduler(), presence, notifications, routes, nullptr, nullptr,
      [this] { ++settingsWindowQuits; }}};
};

}  // namespace corvane::test
