#pragma once

#include "ui/panes/plugins/PluginHubServices.h"

namespace corvane::PluginFileDialogs {

// "Select Corvane Plugin": one existing plugin file.
void chooseImportFile(QWidget* window, std::function<void(std::optional<QString>)> done);
// "Export Corvane Plugin": the proposed name, reduced to a bare file name, in the documents folder.
void chooseExportFile(QWidget* window, const QString& proposedFileName,
                      std::function<void(std::optional<QString>)> done);
// The path the save dialog starts with: the bare name joined to `startFolder` only.
QString proposedPath(const QString& startFolder, const QString& proposedFileName);

}  // namespace corvane::PluginFileDialogs
