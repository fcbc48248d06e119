// The system diagnostics snapshot of AnalyticsService.
#include "diagnostics/AnalyticsService.h"

#include "CorvaneBuildInfo.h"
#include "model/AppVersion.h"
#include "model/PointingDeviceType.h"
#include "model/SettingsStore.h"
#include "platform/Displays.h"
#include "platform/Platform.h"

#include <QTimeZone>

#include <cmath>

namespace corvane {

namespace {

// Pads to at least four uppercase digits, so 1234 becomes "0x04D2". The cast keeps the low 32
// bits, and a value above 0xFFFF prints with more digits instead of being cut.
QString hex4(int64_t value) {
  return QString::asprintf("0x%04X", unsigned(value));
}
}  // namespace

QString AnalyticsService::appVersionText() {
  return AppVersion::shortString();
}

QString AnalyticsService::buildNumberText() {
  return AppVersion::buildString();
}

QString AnalyticsService::bundleIdentifier() {
  return QStringLiteral(CORVANE_BUNDLE_ID);
}

// Builds a new object on each call from the platform, the injected sources and the settings as
// they are at that moment. sendReport inserts its own keys into the result afterwards, so a key
// added here under a name used there, such as "title" or "message", would be overwritten.
QJsonObject AnalyticsService::systemDiagnostics() {
  SystemInfo& info = env_.platform.systemInfo();
  const DiagnosticsSources& sources = env_.sources;
  QJsonObject d;
  d.insert(QStringLiteral("osVersion"), info.operatingSystemVersionString());
  d.insert(QStringLiteral("appVersion"), appVersionText());
  d.insert(QStringLiteral("buildNumber"), buildNumberText());
  // Kept in a local because it feeds two fields: the identifier itself and isDevBuild, which is
  // true when ".dev" occurs anywhere in it.
  const QString bundleId = bundleIdentifier();
  d.insert(QStringLiteral("bundleId"), bundleId);
  d.insert(QStringLiteral("isDevBuild"), bundleId.contains(QLatin1String(".dev")));
  d.insert(QStringLiteral("isTestMode"), env_.testEnvironment);
  // The support identifier goes out twice, as deviceId and as supportId, so a change to
  // supportIdentifier() shows in both keys.
  d.insert(QStringLiteral("deviceId"), supportIdentifier());
  d.insert(QStringLiteral("installId"), installationIdentifier());
  d.insert(QStringLiteral("supportId"), supportIdentifier());
  d.insert(QStringLiteral("userName"), currentUserName());

  const QLocale& locale = env_.locale;
  // A locale without a concrete territory leaves the region empty, and the next line then reports
  // "US". A "US" in a report can therefore also mean that no territory was known.
  const QString region =
      locale.territory() == QLocale::AnyTerritory ? QString() : QLocale::territoryToCode(locale.territory());
  d.insert(QStringLiteral("countryCode"), region.isEmpty() ? QStringLiteral("US") : region);
  const QByteArray zone = env_.timeZoneId.isEmpty() ? QTimeZone::systemTimeZoneId() : env_.timeZoneId;
  d.insert(QStringLiteral("timeZone"), QString::fromUtf8(zone));
  d.insert(QStringLiteral("locale"), locale.name());
  d.insert(QStringLiteral("architecture"), info.architecture());
  // The shift divides by 2^30 and drops the remainder: 17179869184 bytes give 16, while
  // 16500000000 bytes give 15.
  d.insert(QStringLiteral("ramGB"), qint64(info.physicalMemoryBytes() >> 30));

  d.insert(QStringLiteral("engineRunning"), DiagnosticsSources::read(sources.engineRunning, false));
  d.insert(QStringLiteral("accessibilityGranted"), DiagnosticsSources::read(sources.accessibilityGranted, false));
  d.insert(QStringLiteral("isCircuitBreakerTripped"), DiagnosticsSources::read(sources.circuitBreakerTripped, false));
  // Only this exact status text counts as desynced; any other text, including the empty fallback,
  // does not match.
  d.insert(QStringLiteral("isAccessibilityDesynced"),
           DiagnosticsSources::read(sources.accessibilityStatus, QString()) == QLatin1String("desyncedGhostEntry"));

  Displays& displays = env_.platform.displays();
  const QList<DisplayInfo> screens = displays.displays();
  d.insert(QStringLiteral("displayCount"), screens.size());
  d.insert(QStringLiteral("isMultiMonitor"), screens.size() > 1);
  // Without a main display the four mainDisplay keys are left out, so whoever reads a report must
  // treat them as optional and not as zero.
  if (const std::optional<DisplayInfo> main = displays.mainDisplay()) {
    // Width and height lose their fraction (1512.5 becomes 1512), but the refresh rate is rounded
    // to the nearest integer, so 59.94 is reported as 60.
    d.insert(QStringLiteral("mainDisplayWidth"), qint64(std::trunc(main->frame.width())));
    d.insert(QStringLiteral("mainDisplayHeight"), qint64(std::trunc(main->frame.height())));
    d.insert(QStringLiteral("mainDisplayScale"), main->scale);
    d.insert(QStringLiteral("mainDisplayRefreshRate"), qint64(std::lround(main->refreshRate)));
  }

  const std::vector<PointingDevice> devices = DiagnosticsSources::read(sources.connectedDevices, {});
  d.insert(QStringLiteral("connectedPointerDeviceCount"), qint64(devices.size()));
  // The front of the list stands for the primary device, so the order in which the source returns
  // devices decides what is reported. With no device these keys are absent and only the count of 0
  // remains.
  if (!devices.empty()) {
    const PointingDevice& first = devices.front();
    d.insert(QStringLiteral("primaryDeviceName"), first.name);
    d.insert(QStringLiteral("primaryDeviceVendorID"), hex4(first.vendorID));
    d.insert(QStringLiteral("primaryDeviceProductID"), hex4(first.productID));
    d.insert(QStringLiteral("primaryDeviceTransport"), first.transport);
    d.insert(QStringLiteral("primaryDeviceType"), toString(first.deviceType));
  }

  SettingsStore& s = env_.settings;
  d.insert(QStringLiteral("smoothScrollEnabled"), s.smoothScrollEnabled());
  d.insert(QStringLiteral("cursorControlEnabled"), s.cursorControlEnabled());
  d.insert(QStringLiteral("gesturesEnabled"), s.gesturesEnabled());
  d.insert(QStringLiteral("radialMenuEnabled"), s.radialMenuEnabled());
  d.insert(QStringLiteral("windowSnappingEnabled"), s.windowSnappingEnabled());
  d.insert(QStringLiteral("dropShelfEnabled"), s.dropShelfEnabled());
  d.insert(QStringLiteral("buttonMappingEnabled"), s.buttonMappingEnabled());
  d.insert(QStringLiteral("installedPluginCount"), DiagnosticsSources::read(sources.installedPluginCount, 0));
  d.insert(QStringLiteral("enabledPluginCount"), DiagnosticsSources::read(sources.enabledPluginCount, 0));
  return d;
}

}  // namespace corvane
