/*
 * Builds feedback sheets on simulated services, so that a test can script the inputs and inspect
 * the outputs. make() passes a new sheet the services and callbacks gathered by environment().
 * Those callbacks use the fixture's fields when they are called, so a change to the device list or
 * browser result reaches sheets already made, and the fixture must outlive them.
 */
#pragma once

#include "diagnostics/FakeHttpClient.h"
#include "diagnostics/FeedbackService.h"
#include "diagnostics/FeedbackSheetModel.h"
#include "model/SettingsStore.h"
#include "platform/BuildSettings.h"
#include "platform/sim/SimPlatform.h"

#include <memory>

namespace corvane::testing {

// Only id, type and name vary; the payload tests rely on the fixed maker, ids and transport.
inline PointingDevice device(const QString& id, PointingDeviceType type, const QString& name = "Mouse") {
  PointingDevice d;
  d.id = id;
  d.name = name;
  d.manufacturer = "Maker";
  d.vendorID = 1133;
  d.productID = 49291;
  d.transport = "USB";
  d.deviceType = type;
  d.isConnected = true;
  return d;
}

// The sheet's services on the simulated platform: a fake relay, a scripted
// device list, and recorders for the clipboard and opened addresses.
class FeedbackSheetFixture {
 public:
  FeedbackSheetFixture() {
    build.webSiteUrl = QUrl("https://corvane.test");
    build.formRelayUrl = QUrl("https://relay.test");
    build.formRelayToken = "0123456789abcdef0123456789abcdef";
    build.supportEmail = "support@corvane.test";
  }

  FeedbackSheetModel::Environment environment() {
    return FeedbackSheetModel::Environment{
        defaults,
        store,
        service,
        platform.mainScheduler(),
        [this] { return devices; },
        [] { return QStringLiteral("TEST-CORV-ANE-001"); },
        [] { return QStringLiteral("FULL SUPPORT REPORT"); },
        [this](const QString& text) { clipboard << text; },
        [this](const QUrl& url) {
          // Recorded before the result is returned, so a refused address can be examined too.
          opened << url;
          return browserOpens;
        },
        "Debian GNU/Linux 12 (bookworm)",
        "26.10.12",
        "x86_64",
    };
  }

  std::unique_ptr<FeedbackSheetModel> make(FeedbackTopic topic = FeedbackTopic::general,
                                           std::optional<PointingDevice> preselected = std::nullopt) {
    return std::make_unique<FeedbackSheetModel>(environment(), topic, preselected);
  }

  // Members are initialised in this order: store needs defaults and platform, and service needs
  // http and build, so those have to be declared first.
  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore store{defaults, platform};
  BuildSettings build = BuildSettings::builtIn();
  FakeHttpClient http;
  FeedbackService service{http, build};
  std::vector<PointingDevice> devices;
  QStringList clipboard;
  QList<QUrl> opened;
  bool browserOpens = true;
};

}  // namespace corvane::testing
