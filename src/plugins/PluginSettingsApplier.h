#pragma once

#include "model/ButtonAction.h"
#include "plugins/PluginApplier.h"

#include <QString>

#include <optional>

namespace corvane {

class Clock;
class SettingsStore;

// Writes an enabled plugin into the settings store and takes it back out. A
// global plugin first keeps the global settings it may overwrite under
// snapshotKey(id) and restores them on revert; a per-application plugin writes
// into that application's exception record and clears those categories on revert.
// Main thread only, like the store.
class PluginSettingsApplier : public PluginApplier {
 public:
  // `clock` dates the gestures a plugin adds.
  PluginSettingsApplier(SettingsStore& store, const Clock& clock);

  // The applier on the shared store and the current platform's clock.
  static PluginSettingsApplier& shared();

  // "globalSnapshot_" + the plugin id, in the store's user defaults.
  static QString snapshotKey(const QString& pluginId);
  // A shortcut that parses, else a system action named exactly, else nothing.
  static ButtonAction resolveAction(const std::optional<QString>& shortcut,
                                    const std::optional<QString>& systemAction);

  // Each returns why it changed nothing, or nothing when it did its work.
  std::optional<QString> apply(const CorvPlugin& plugin);
  std::optional<QString> revert(const CorvPlugin& plugin);

  // The same; a refusal goes to the console and the diagnostic log.
  void applyPluginToSettings(const CorvPlugin& plugin) override;
  void revertPluginFromSettings(const CorvPlugin& plugin) override;

 private:
  std::optional<QString> applyGlobal(const CorvPlugin& plugin);
  std::optional<QString> revertGlobal(const CorvPlugin& plugin);
  void applyToException(const CorvPlugin& plugin);
  void revertFromException(const CorvPlugin& plugin);

  SettingsStore& store_;
  const Clock& clock_;
};

}  // namespace corvane
