#pragma once

#include "model/AppException.h"
#include "model/ButtonAction.h"
#include "model/ButtonMapping.h"
#include "plugins/CorvPlugin.h"

#include <QString>

namespace corvane {

class SettingsStore;

// The export sheet's form: what the user typed and the values the sheet keeps fixed.
struct PluginExportForm {
  QString pluginTitle;
  QString authorName;
  QString authorUrl;
  QString version = QStringLiteral("1.0.0");
  PluginCategory category = PluginCategory::design;
  QString descriptionText;
  QString iconName = QStringLiteral("circle.grid.cross.fill");
};

// Turns the global setup or one application's overrides into a plugin document. Pure: reads
// the store or the exception it is given, writes nothing.
namespace PluginExportBuilder {

// Without leading and trailing blanks: the Unicode space separators and the tab (line breaks stay).
QString trimBlanks(const QString& text);
// Lower case, cut at every character that is not a letter, mark or digit, the pieces joined by "-".
QString slug(const QString& name);
// `prefix` and `part` as an id the plugin validator accepts, whatever `part` holds: folded to
// ASCII (a short hash stands in for letters without an ASCII form) and at most 64 characters.
QString exportId(const QString& prefix, const QString& part);
// A shortcut becomes its stored text, a system action its stored name; anything else neither.
PluginAction pluginAction(const ButtonAction& action);

// The enabled global mappings: the only ones a plugin carries.
std::vector<ButtonMapping> exportedGlobalMappings(const SettingsStore& settings);

CorvPlugin buildGlobal(const SettingsStore& settings, const PluginExportForm& form);
CorvPlugin buildForException(const AppException& exception, const PluginExportForm& form);

// "<slug>.corvplugin", or "<app name in lower case>-shortcuts.corvplugin", reduced to a bare
// file name: no folder separators and no "..", so it can only land in the folder the dialog opens.
QString proposedFileName(const CorvPlugin& plugin, const std::optional<AppException>& exception);
QString bareFileName(QString name);

}  // namespace PluginExportBuilder

}  // namespace corvane
