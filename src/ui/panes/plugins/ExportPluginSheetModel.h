#pragma once

#include "model/AppException.h"
#include "plugins/CorvPlugin.h"
#include "ui/panes/plugins/PluginExportBuilder.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace corvane {

class PluginManager;
class SettingsStore;

// The export sheet's state and rules, apart from its widgets: the chosen scope, the form, the
// summary of what will be packaged and the save step. Main thread only.
class ExportPluginSheetModel {
 public:
  // The scope picker's tag of the global profile; never stored.
  static QUuid globalProfileId() { return QUuid(); }
  static constexpr const char* kAuthorNameKey = "plugin_author_name";
  static constexpr const char* kAuthorUrlKey = "plugin_author_url";

  enum class Tint { accent, cyan, green };
  struct SummaryItem {
    QString text;
    QString symbol;
    Tint tint;
    friend bool operator==(const SummaryItem&, const SummaryItem&) = default;
  };
  // A document ready to write and the file name to propose for it.
  struct Prepared {
    CorvPlugin plugin;
    QString proposedFileName;
  };

  // Reads the author last used from the store's user defaults.
  ExportPluginSheetModel(SettingsStore& settings, std::optional<QUuid> preselectedExceptionId);

  const std::optional<QUuid>& selectedExceptionId() const { return selected_; }
  bool isGlobalSelected() const { return selected_ == globalProfileId(); }
  // The chosen exception as the store holds it now; none for the global profile or a deleted one.
  std::optional<AppException> activeException() const;

  // Run each time the sheet is shown: without a preselection the first exception, else the
  // global profile, with a name made for it.
  void appear();
  // The scope picker's choice; renames the plugin as the scope asks.
  void select(std::optional<QUuid> exceptionId);

  PluginExportForm form;
  std::optional<QString> errorMessage;

  std::vector<SummaryItem> summary() const;
  // Said in the summary, and export refused, when the chosen application holds nothing a plugin
  // carries (its overrides, if any, are of kinds that are not exported).
  std::optional<QString> nothingToExport() const;
  bool canExport() const;

  // Remembers the author, builds the document and checks it as an install would. Nothing when no
  // scope is chosen, or when the document would be refused (errorMessage says why).
  std::optional<Prepared> prepare();
  // Writes the prepared document; on failure errorMessage says why. True when written.
  bool write(PluginManager& manager, const CorvPlugin& plugin, const QString& path);

 private:
  SettingsStore& settings_;
  std::optional<QUuid> selected_;
};

}  // namespace corvane
