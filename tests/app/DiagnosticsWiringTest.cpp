#include "diagnostics/AnalyticsService.h"
#include "diagnostics/DiagnosticReportService.h"
#include "engine/AccessibilityDesyncDetector.h"
#include "platform/sim/SimPlatform.h"
#include "plugins/PluginManager.h"
#include "support/LiveApplication.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace corvane {
namespace {

constexpr char kDiagnosticsPluginId[] = "com.example.wired";

HidDeviceInfo wiredMouse(const QString& key, const QString& product, int productId) {
  HidDeviceInfo mouse;
  mouse.key = key;
  mouse.vendorId = 0x046D;
  mouse.productId = productId;
  mouse.transport = QStringLiteral("USB");
  mouse.product = product;
  mouse.manufacturer = QStringLiteral("Logitech");
  return mouse;
}

QStringList deviceNames(const std::vector<PointingDevice>& devices) {
  QStringList names;
  for (const PointingDevice& device : devices) names << device.name;
  return names;
}

// The support report and the telemetry snapshot of the started application follow the engine,
// the devices and the plugins as they change, instead of reading "stopped, no access, no device,
// no plugin".
TEST(DiagnosticsWiringTest, TheStartedApplicationReportsTheLiveEngineDevicesAndPlugins) {
  if (!test::inOwnProcess()) {
    test::ScratchHome home;
    home.write(home.pluginsFolder() + "/wired.corvplugin",
               test::scrollPluginDocument(QString::fromLatin1(kDiagnosticsPluginId), "Wired"));
    const test::OwnProcessRun run = test::runInOwnProcess(home.environment(), home.path("run.log"));
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << run.output.toStdString();
    return;
  }

  // The simulated desktop, current before anything of the application exists; it lives as long
  // as the process-wide objects made on it.
  auto* platform = new SimPlatform;
  Platform::setCurrent(platform);
  platform->simHidDevices().plug(wiredMouse("mouse-1", "MX Master 3", 0x4082));
  test::LiveApplication app;
  app.launch();
  test::passTime(platform->timeline(), 1);

  DiagnosticReportService reports;
  SupportReport report = reports.collect();
  EXPECT_TRUE(report.engineRunning);
  EXPECT_TRUE(report.accessibilityGranted);
  EXPECT_EQ(report.accessibilityStatus.toStdString(), "healthy");
  EXPECT_EQ(deviceNames(report.devices), QStringList{"MX Master 3"});
  QJsonObject telemetry = AnalyticsService::shared().systemDiagnostics();
  EXPECT_TRUE(telemetry.value("engineRunning").toBool());
  EXPECT_TRUE(telemetry.value("accessibilityGranted").toBool());
  EXPECT_EQ(telemetry.value("connectedPointerDeviceCount").toInteger(), 1);
  EXPECT_EQ(telemetry.value("primaryDeviceName").toString(), "MX Master 3");
  EXPECT_EQ(telemetry.value("installedPluginCount").toInteger(), 1);
  EXPECT_EQ(telemetry.value("enabledPluginCount").toInteger(), 0);

  // Everything changes while the application runs: a second mouse, the plugin switched on, the
  // input access taken away (the permission watch notices within its 2 s).
  platform->simHidDevices().plug(wiredMouse("mouse-2", "G502", 0xC08B));
  PluginManager::shared().setEnabled(QString::fromLatin1(kDiagnosticsPluginId), true);
  platform->simAccessibilityTrust().setTrusted(false);
  test::passTime(platform->timeline(), 3);

  report = reports.collect();
  EXPECT_FALSE(report.engineRunning);
  EXPECT_FALSE(report.accessibilityGranted);
  EXPECT_EQ(report.accessibilityStatus.toStdString(),
            toString(AccessibilityDesyncDetector::shared().status().kind()).toStdString());
  EXPECT_NE(report.accessibilityStatus.toStdString(), "healthy");
  EXPECT_EQ(deviceNames(report.devices), (QStringList{"MX Master 3", "G502"}));
  const QString text = reports.generateReportText();
  EXPECT_TRUE(text.contains("Detected 2 pointing device(s)")) << text.toStdString();
  EXPECT_TRUE(text.contains("STOPPED")) << text.toStdString();
  telemetry = AnalyticsService::shared().systemDiagnostics();
  EXPECT_FALSE(telemetry.value("engineRunning").toBool());
  EXPECT_FALSE(telemetry.value("accessibilityGranted").toBool());
  EXPECT_EQ(telemetry.value("connectedPointerDeviceCount").toInteger(), 2);
  EXPECT_EQ(telemetry.value("enabledPluginCount").toInteger(), 1);

  app.quit();
}

}  // namespace
}  // namespace corvane
