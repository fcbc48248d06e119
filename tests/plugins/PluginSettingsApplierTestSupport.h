/*
 * Shared groundwork for the applier tests: a comparable copy of the settings plugins can change,
 * builders for small plugins and their parts, and a fixture holding a real SettingsStore and
 * PluginSettingsApplier. Tests build a plugin, pass it to the applier, and compare what state()
 * returned before and after.
 */
#pragma once

#include "model/SettingsStore.h"
#include "platform/sim/SimPlatform.h"
#include "plugins/PluginSettingsApplier.h"

#include <gtest/gtest.h>

#include <memory>

namespace corvane::testing {

// Every setting a plugin can touch, read as the rest of the program reads it.
struct PluginTouchedSettings {
  std::vector<RadialMenuItem> radial;
  std::vector<ButtonMapping> mappings;
  double speed = 0;
  double duration = 0;
  bool smooth = false;
  bool vertical = false;
  bool horizontal = false;
  std::vector<CustomGesture> gestures;
  std::vector<AppException> exceptions;

  static PluginTouchedSettings of(const SettingsStore& store) {
    // The order must follow the field declarations. Swapping two of the doubles or bools would
    // still compile and only mislabel the values.
    return {store.radialMenuItems(),  store.buttonMappings(),      store.scrollSpeed(),
            store.scrollDuration(),   store.smoothScrollEnabled(), store.verticalInvert(),
            store.horizontalInvert(), store.customGestures(),      store.exceptions()};
  }
  // Exact, memberwise equality. A field added above is compared automatically, but of() has to
  // fill it.
  friend bool operator==(const PluginTouchedSettings&, const PluginTouchedSettings&) = default;
};

// With the default target "*" the plugin is global; any other value is a bundle identifier and
// makes it per-app.
inline CorvPlugin pluginFor(const QString& id, const QString& target = QStringLiteral("*")) {
  CorvPlugin plugin;
  plugin.id = id;
  plugin.name = "Plugin " + id;
  plugin.author.name = "Me";
  plugin.targetBundleId = target;
  plugin.targetAppName = target == "*" ? QStringLiteral("Global (All Apps)") : QStringLiteral("Some App");
  return plugin;
}

inline PluginGesture pluginGesture(const QString& name, const QString& action = QStringLiteral("copy")) {
  return PluginGesture{std::nullopt, name, {{0, 0}, {10, 0}, {10, 10}}, PluginAction{std::nullopt, action}};
}

inline PluginRadialSlice slice(const QString& label, std::optional<QString> shortcut,
                               std::optional<QString> action) {
  return PluginRadialSlice{std::nullopt, label, "star", std::move(shortcut), std::move(action), "#FF0000"};
}

// A store on in-memory defaults with its gesture list stored (so it reads back
// with stable ids), and an applier on it.
class PluginSettingsApplierFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    store = std::make_unique<SettingsStore>(defaults, platform);
    store->customGestures.set(store->customGestures());
    // Built after the store, which it is given by dereferencing the pointer.
    applier = std::make_unique<PluginSettingsApplier>(*store, platform.clock());
  }

  PluginTouchedSettings state() const { return PluginTouchedSettings::of(*store); }
  // Empty when no snapshot is stored for that plugin id.
  std::optional<QByteArray> snapshotBytes(const QString& id) const {
    return defaults.data(PluginSettingsApplier::snapshotKey(id));
  }

  // Declaration order matters: the applier is destroyed first, then the store, and last the
  // defaults and platform they were built on.
  SimPlatform platform;
  UserDefaults defaults;
  std::unique_ptr<SettingsStore> store;
  std::unique_ptr<PluginSettingsApplier> applier;
};

}  // namespace corvane::testing
