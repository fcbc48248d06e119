/*
 * Checks the JSON object that AnalyticsService::systemDiagnostics() returns about the system, the
 * settings, the displays and the pointing devices. The fixture holds a simulated platform, a
 * settings store and a set of callbacks; a test changes these and then calls snapshot(), which
 * builds a service over them and returns its answer. Besides the values, the tests fix which keys
 * must be missing when there is no display or no device to describe.
 */
#include "diagnostics/AnalyticsService.h"

#include "QtPrinters.h"
#include "diagnostics/FakeHttpClient.h"
#include "model/DiagnosticLogger.h"
#include "model/SettingsStore.h"
#include "model/UserDefaults.h"
#include "platform/BuildSettings.h"
#include "platform/sim/SimPlatform.h"

#include <gtest/gtest.h>

using namespace corvane;

namespace {
// Owns everything the service is built from. The settings store is constructed from the user
// defaults and from the scheduler and clock of the platform, so those two members have to be
// declared before it.
class SystemDiagnosticsTest : public ::testing::Test {
 protected:
  // Creates a new service on each call, so changes made to the sources or the platform between two
  // calls show up in the next result. The locale and time zone are passed in, which keeps the
  // country and zone checks independent of the host machine.
  QJsonObject snapshot(bool testEnvironment = false, QLocale locale = QLocale("de_DE")) {
    AnalyticsService service({platform_, store_, http_, build_, sources_, log_, testEnvironment, locale,
                              "Europe/Berlin", [](const QString&) {}});
    return service.systemDiagnostics();
  }
  SimPlatform platform_;
  UserDefaults defaults_;
  SettingsStore store_{defaults_, platform_.mainScheduler(), platform_.clock()};
  FakeHttpClient http_;
  BuildSettings build_;
  DiagnosticsSources sources_;
  DiagnosticLogger log_;
};

// With no display connected these keys must be left out entirely. A zero in their place would look
// like a measured value.
const char* const kDisplayKeys[] = {"mainDisplayWidth", "mainDisplayHeight", "mainDisplayScale",
                                    "mainDisplayRefreshRate"};
// The same rule for devices: the count is reported even when it is 0, but these keys appear only
// once there is a device to describe.
const char* const kDeviceKeys[] = {"primaryDeviceName", "primaryDeviceVendorID", "primaryDeviceProductID",
                                   "primaryDeviceTransport", "primaryDeviceType"};
}  // namespace

// Covers the values that do not depend on displays or devices, first in normal operation and then
// in the test environment.
TEST_F(SystemDiagnosticsTest, AlwaysPresentKeysAndValues) {
  // The support id is derived from this stored value: its first eight digits, 1A2B3C4D, become
  // CORV-1A2B-3C4D. The same short id is expected as deviceId, supportId and userName, while
  // installId carries the full value.
  defaults_.setString(AnalyticsService::kInstallationUUIDKey, "1A2B3C4D-5E6F-7A8B-9C0D-1E2F3A4B5C6D");
  store_.cursorControlEnabled.set(true);
  store_.dropShelfEnabled.set(false);
  // The sources are functions, asked when a snapshot is taken. This test sets none for the
  // accessibility state and expects accessibilityGranted to be false.
  sources_.engineRunning = [] { return true; };
  sources_.installedPluginCount = [] { return 4; };
  sources_.enabledPluginCount = [] { return 2; };
  const QJsonObject d = snapshot();
  EXPECT_EQ(d.value("osVersion").toString(), platform_.simSystemInfo().osVersion);
  EXPECT_FALSE(d.value("appVersion").toString().isEmpty());
  EXPECT_FALSE(d.value("buildNumber").toString().isEmpty());
  EXPECT_EQ(d.value("bundleId").toString(), "com.corvane.Corvane");
  EXPECT_EQ(d.value("isDevBuild"), QJsonValue(false));
  EXPECT_EQ(d.value("isTestMode"), QJsonValue(false));
  EXPECT_EQ(d.value("deviceId").toString(), "CORV-1A2B-3C4D");
  EXPECT_EQ(d.value("supportId").toString(), "CORV-1A2B-3C4D");
  EXPECT_EQ(d.value("installId").toString(), "1A2B3C4D-5E6F-7A8B-9C0D-1E2F3A4B5C6D");
  EXPECT_EQ(d.value("userName").toString(), "CORV-1A2B-3C4D");
  EXPECT_EQ(d.value("countryCode").toString(), "DE");
  EXPECT_EQ(d.value("locale").toString(), "de_DE");
  EXPECT_EQ(d.value("timeZone").toString(), "Europe/Berlin");
  EXPECT_EQ(d.value("architecture").toString(), "x86_64");
  EXPECT_EQ(d.value("engineRunning"), QJsonValue(true));
  EXPECT_EQ(d.value("accessibilityGranted"), QJsonValue(false));
  // Not set by this test, so true is the default of the store, unlike the two settings that
  // follow.
  EXPECT_EQ(d.value("smoothScrollEnabled"), QJsonValue(true));
  EXPECT_EQ(d.value("cursorControlEnabled"), QJsonValue(true));
  EXPECT_EQ(d.value("dropShelfEnabled"), QJsonValue(false));
  EXPECT_EQ(d.value("installedPluginCount").toInt(), 4);
  EXPECT_EQ(d.value("enabledPluginCount").toInt(), 2);

  // In the test environment a fixed id replaces the derived one in all three places, although the
  // installation id is still stored. This keeps test runs from being counted as a real
  // installation.
  const QJsonObject test = snapshot(true);
  EXPECT_EQ(test.value("isTestMode"), QJsonValue(true));
  EXPECT_EQ(test.value("deviceId").toString(), "TEST-CORV-ANE-001");
  EXPECT_EQ(test.value("supportId").toString(), "TEST-CORV-ANE-001");
  EXPECT_EQ(test.value("userName").toString(), "TEST-CORV-ANE-001");
}

TEST_F(SystemDiagnosticsTest, Screens) {
  platform_.simDisplays().setDisplays({});
  QJsonObject d = snapshot();
  EXPECT_EQ(d.value("displayCount").toInt(), 0);
  EXPECT_EQ(d.value("isMultiMonitor"), QJsonValue(false));
  for (const char* key : kDisplayKeys) EXPECT_FALSE(d.contains(key)) << key;

  // The fraction in the width is there for the last check of this test, where 1920.9 must be
  // reported as 1920.
  DisplayInfo left = SimDisplays::make(1, QRectF(0, 0, 1920.9, 1080), 25, 0, 60);
  // The refresh rate is rounded, unlike the width: 143.856 must become 144, where cutting off
  // would give 143.
  DisplayInfo right = SimDisplays::make(2, QRectF(1920, 0, 2560, 1440), 25, 0, 143.856);
  right.scale = 2.0;
  platform_.simDisplays().setDisplays({left, right});
  // Makes the second display in the list the main one, so that code which simply takes the first
  // entry would report a width of 1920 and fail.
  platform_.simDisplays().setMainDisplay(2);
  d = snapshot();
  EXPECT_EQ(d.value("displayCount").toInt(), 2);
  EXPECT_EQ(d.value("isMultiMonitor"), QJsonValue(true));
  EXPECT_EQ(d.value("mainDisplayWidth").toInt(), 2560);
  EXPECT_EQ(d.value("mainDisplayHeight").toInt(), 1440);
  EXPECT_EQ(d.value("mainDisplayScale").toDouble(), 2.0);
  EXPECT_EQ(d.value("mainDisplayRefreshRate").toInt(), 144);

  platform_.simDisplays().setMainDisplay(1);
  d = snapshot();
  EXPECT_EQ(d.value("mainDisplayWidth").toInt(), 1920);  // truncated
}

TEST_F(SystemDiagnosticsTest, Devices) {
  QJsonObject d = snapshot();
  EXPECT_EQ(d.value("connectedPointerDeviceCount").toInt(), 0);
  for (const char* key : kDeviceKeys) EXPECT_FALSE(d.contains(key)) << key;

  // The mouse comes first and must be reported as the primary device; the touchpad only raises the
  // count to 2. The mouse has product number 0 on purpose: it must still be written out, as
  // "0x0000", and not be treated as absent.
  sources_.connectedDevices = [] {
    PointingDevice mouse{
        "dev-1", "MX Master 3", "Logitech", 0x46D, 0, "USB", PointingDeviceType::externalMouse,
        true,    std::nullopt};
    PointingDevice pad{
        "dev-2", "Touchpad",  "Synaptics", 0x6CB, 0xCE26, "I2C", PointingDeviceType::builtInTrackpad,
        true,    std::nullopt};
    return std::vector<PointingDevice>{mouse, pad};
  };
  d = snapshot();
  EXPECT_EQ(d.value("connectedPointerDeviceCount").toInt(), 2);
  EXPECT_EQ(d.value("primaryDeviceName").toString(), "MX Master 3");
  EXPECT_EQ(d.value("primaryDeviceVendorID").toString(), "0x046D");
  EXPECT_EQ(d.value("primaryDeviceProductID").toString(), "0x0000");
  EXPECT_EQ(d.value("primaryDeviceTransport").toString(), "USB");
  EXPECT_EQ(d.value("primaryDeviceType").toString(), "External Mouse");
}

TEST_F(SystemDiagnosticsTest, MemoryLocaleAndAccessibilityEdges) {
  struct Case {
    uint64_t bytes;
    int gib;
  };
  // Memory is given in whole units of 2^30 bytes, rounded down: one byte less than 16 of them
  // gives 15, and 0 stays 0.
  for (const Case& c : {Case{uint64_t(16) << 30, 16}, Case{(uint64_t(16) << 30) - 1, 15}, Case{0, 0}}) {
    platform_.simSystemInfo().memoryBytes = c.bytes;
    EXPECT_EQ(snapshot().value("ramGB").toInt(), c.gib) << c.bytes;
  }

  // The C locale has no country in its name, and "US" is expected in its place.
  EXPECT_EQ(snapshot(false, QLocale::c()).value("countryCode").toString(), "US");

  // Of the three states tried, only the desynced one may set the flag. A tripped safety breaker
  // also stops the engine but must not be reported as a permission problem.
  for (const auto& [status, desynced] : std::vector<std::pair<QString, bool>>{
           {"desyncedGhostEntry", true}, {"trippedSafetyBreaker", false}, {"healthy", false}}) {
    // The status is copied into the lambda under a new name because C++17 does not allow a
    // structured binding to be captured directly. The copy also stays valid after this round of
    // the loop.
    sources_.accessibilityStatus = [s = status] { return s; };
    EXPECT_EQ(snapshot().value("isAccessibilityDesynced"), QJsonValue(desynced)) << status.toStdString();
  }
}
