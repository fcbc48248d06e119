#pragma once

#include "model/SettingsStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include "platform/sim/SimPlatform.h"

#include <gtest/gtest.h>

#include <memory>

namespace corvane::test {

// A store on in-memory defaults and the simulated platform, with recording
// hooks and a log of every observer call and defaults write, in order.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { recreate(); }

  // Makes a fresh store over the current defaults, as a new launch would.
  void recreate() {
    store.reset();
    defaults.setWriteObserver({});
    store = std::make_unique<SettingsStore>(defaults, platform);
    SettingsHooks& hooks = store->hooks();
    hooks.hideDropShelf = [this] { events << "hideDropShelf"; };
    hooks.startAnalytics = [this] { events << "startAnalytics"; };
    hooks.stopAnalytics = [this] { events << "stopAnalytics"; };
    hooks.setActivationPolicy = [this](ActivationPolicy policy) {
      events << (policy == ActivationPolicy::regular ? "policy:regular" : "policy:accessory");
    };
    QObject::connect(store.get(), &SettingsStore::settingWillChange, &context,
                     [this](SettingKey key) { events << "will:" + settingName(key); });
    QObject::connect(store.get(), &SettingsStore::settingChanged, &context,
                     [this](SettingKey key) { events << "did:" + settingName(key); });
    defaults.setWriteObserver([this](const QString& key) { events << "write:" + key; });
    events.clear();
  }

  QStringList takeEvents() {
    QStringList result = events;
    events.clear();
    return result;
  }

  SimPlatform platform;
  UserDefaults defaults;
  QObject context;
  std::unique_ptr<SettingsStore> store;
  QStringList events;
};

}  // namespace corvane::test
