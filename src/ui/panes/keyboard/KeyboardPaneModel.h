#pragma once

#include "engine/RunningAppsMonitor.h"
#include "model/AppException.h"
#include "model/FunctionKeyMapping.h"
#include "model/KeySubstitution.h"
#include "ui/panes/PaneBinding.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

namespace corvane {

class MainScheduler;
class PaneWarning;
class SettingsStore;

// The Keyboard tab's state and operations over the settings store: the scope (global, or one
// application's overrides), the function-key list it shows and whether it inherits the global
// one, the function-key switch, row bindings, and the list operations (toggle a modifier, add on
// a free key, delete, presets, clear, reset), plus the key substitutions. Keeps no copy of any
// list; an application's exception is created by the first write made for it.
class KeyboardPaneModel : public QObject {
  Q_OBJECT
 public:
  // `apps` may be null: no application is running then.
  KeyboardPaneModel(SettingsStore& settings, MainScheduler& scheduler, const RunningAppsMonitor* apps,
                    QObject* parent = nullptr);

  SettingsStore& settings() const { return settings_; }
  PaneWarning& warning() const { return *warning_; }
  QList<RunningAppsMonitor::AppInfo> runningApps() const;

  // --- tab state ---
  const std::optional<QString>& selectedAppID() const { return selectedAppID_; }
  void setSelectedAppID(const std::optional<QString>& id);
  const std::optional<int>& selectedFKey() const { return selectedFKey_; }
  void setSelectedFKey(std::optional<int> key);
  // Key n of the key row: filters by n, or clears the filter when it already is n.
  void toggleFilter(int key);
  bool showAdvancedSubstitutions() const { return showAdvancedSubstitutions_; }
  void setShowAdvancedSubstitutions(bool show);

  // --- queries ---
  QString selectedAppName() const;
  std::optional<AppException> selectedAppException() const;
  bool isInheritingGlobal() const;
  std::vector<FunctionKeyMapping> currentMappings() const;
  std::vector<FunctionKeyMapping> filteredMappings() const;
  bool isCurrentFunctionKeysEnabled() const;
  // Whether the scope's list holds an enabled mapping of the key.
  static bool hasActiveMapping(const std::vector<FunctionKeyMapping>& list, int key);
  // The profile banner's "Reset to Global" (and the menu's reset item): offered unless the
  // application inherits the list and has no switch value of its own.
  bool canResetToGlobal() const;

  void setFunctionKeysEnabled(bool enabled);
  // The selected application's exception's id, created when missing.
  QUuid ensureException(const QString& appID);
  void customizeForSelectedApp();
  PaneBinding<FunctionKeyMapping> binding(const QUuid& mappingId) const;

  // --- list operations ---
  void toggleModifier(EventModifiers modifier, const QUuid& mappingId);
  void addMapping(std::optional<int> functionKey = std::nullopt);
  void deleteMapping(const QUuid& mappingId);
  void applyPreset(const std::vector<FunctionKeyMapping>& preset);
  void clearAllMappings();
  void resetAppToGlobal();
  void setConflictWarning(const QString& text);
  // The global list becomes the starter defaults (the empty state's button).
  void loadStarterDefaults();

  // --- key substitutions (global only) ---
  // The key names the pickers offer, in character-code order.
  static QStringList keyNames();
  void addSubstitution();
  void deleteSubstitution(int index);
  // By position: reads a default pair past the end, and a write past the end is dropped.
  PaneBinding<KeySubstitution> substitutionBinding(int index) const;

 signals:
  void stateChanged();

 private:
  // Runs `change` on the scope's own list (copying the global one in first when the
  // application inherits it) and stores it.
  void editScopeList(const std::function<void(std::vector<FunctionKeyMapping>&)>& change);
  void appendMapping(FunctionKeyMapping mapping);

  SettingsStore& settings_;
  const RunningAppsMonitor* apps_;
  PaneWarning* warning_;
  std::optional<QString> selectedAppID_;
  std::optional<int> selectedFKey_;
  bool showAdvancedSubstitutions_ = false;
};

}  // namespace corvane
