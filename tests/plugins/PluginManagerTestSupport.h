#pragma once

#include "diagnostics/FakeHttpClient.h"
#include "model/UserDefaults.h"
#include "platform/sim/SimPlatform.h"
#include "plugins/PluginApplier.h"
#include "plugins/PluginManager.h"

#include <QTemporaryDir>

#include <memory>

namespace corvane::testing {

// Remembers every apply and revert, in order, as "apply:<id>" / "revert:<id>".
class RecordingApplier : public PluginApplier {
 public:
  void applyPluginToSettings(const CorvPlugin& plugin) override { calls << "apply:" + plugin.id; }
  void revertPluginFromSettings(const CorvPlugin& plugin) override { calls << "revert:" + plugin.id; }
  QStringList calls;
};

inline CorvPlugin samplePlugin(const QString& id, const QString& description = {}) {
  CorvPlugin plugin;
  plugin.id = id;
  plugin.name = "Sample";
  plugin.author.name = "Me";
  plugin.description = description;
  plugin.contents.scrollOverrides =
      PluginScrollOverrides{1.5, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  return plugin;
}

// A manager on a temporary folder, in-memory defaults, a fake HTTP client and
// the simulated main loop. No fetch is started unless asked.
class PluginManagerFixture {
 public:
  PluginManagerFixture() { dir_.setAutoRemove(true); }

  QString pluginsDir() const { return base() + "/Plugins"; }
  QString cacheFile() const { return base() + "/catalog_cache.json"; }
  // Keeps the plugins and the cache in `folder` instead of a temporary one.
  void useFolder(const QString& folder) { folder_ = folder; }

  PluginManager& make(bool startFetch = false) {
    manager_.reset();
    manager_ = std::make_unique<PluginManager>(
        PluginManager::Environment{defaults, applier, http, platform.mainScheduler(), pluginsDir(),
                                   cacheFile(), QUrl("https://service.test/api/plugins"),
                                   QUrl("https://repo.test/catalog.json")},
        startFetch);
    return *manager_;
  }
  PluginManager& manager() { return *manager_; }

  SimPlatform platform;
  UserDefaults defaults;
  RecordingApplier applier;
  FakeHttpClient http;

 private:
  QString base() const { return folder_.isEmpty() ? dir_.path() : folder_; }

  QTemporaryDir dir_;
  QString folder_;
  std::unique_ptr<PluginManager> manager_;
};

}  // namespace corvane::testing
