#pragma once

#include "diagnostics/FakeHttpClient.h"
#include "model/AppNotifications.h"
#include "model/SettingsStore.h"
#include "model/UserDefaults.h"
#include "platform/sim/SimPlatform.h"
#include "plugins/PluginManager.h"
#include "plugins/PluginSettingsApplier.h"
#include "ui/SmoothTheme.h"
#include "ui/panes/plugins/PluginHubServices.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace corvane::test {

// A plugin that passes the validator: one scroll value for all applications.
inline CorvPlugin hubPlugin(const QString& id, const QString& name = QStringLiteral("Sample")) {
  CorvPlugin plugin;
  plugin.id = id;
  plugin.name = name;
  plugin.author.name = QStringLiteral("Me");
  plugin.contents.scrollOverrides = PluginScrollOverrides{1.5, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  return plugin;
}

// A store on in-memory defaults, for the pure functions that read settings.
struct SettingsStoreOnly {
  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore settings{defaults, platform.mainScheduler(), platform.clock()};
};

// The hub's world on the simulated desktop: an in-memory store, a plugin manager on a temporary
// folder that applies to that store, a fake HTTP client, and choosers that answer what the test
// sets (nothing: cancelled).
class PluginHubFixture : public ::testing::Test {
 protected:
  PluginHubFixture() { SmoothTheme::setAnimationsEnabled(false); }

  PluginManager& manager() {
    if (!manager_)
      manager_ = std::make_unique<PluginManager>(
          PluginManager::Environment{defaults, applier, http, platform.mainScheduler(), dir.filePath("Plugins"),
                                     dir.filePath("catalog_cache.json"), QUrl("https://service.test/api/plugins"),
                                     QUrl("https://repo.test/catalog.json")},
          false);
    return *manager_;
  }

  PluginHubServices services() {
    return PluginHubServices{
        store,
        [this]() -> PluginManager& { return manager(); },
        notifications,
        [this](QWidget*, std::function<void(std::optional<QString>)> done) {
          ++importDialogs;
          done(importPath);
        },
        [this](QWidget*, const QString& proposed, std::function<void(std::optional<QString>)> done) {
          proposedNames << proposed;
          done(exportPath);
        },
        [this](const QUrl& url) {
          openedUrls << url;
          return browserOpens;
        },
        QUrl("https://git.example.test/plugins"),
        QUrl("https://corvane.example.test"),
        &platform.mainScheduler(),
    };
  }

  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore store{defaults, platform.mainScheduler(), platform.clock()};
  PluginSettingsApplier applier{store, platform.clock()};
  FakeHttpClient http;
  AppNotifications notifications;
  QTemporaryDir dir;
  std::optional<QString> importPath;
  std::optional<QString> exportPath;
  int importDialogs = 0;
  QStringList proposedNames;
  QList<QUrl> openedUrls;
  bool browserOpens = true;

 private:
  std::unique_ptr<PluginManager> manager_;
};

}  // namespace corvane::test
