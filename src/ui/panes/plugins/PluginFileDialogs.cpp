/*
 * Builds the open and save dialogs for plugin files and reports the chosen path, or nothing on
 * cancel, through a callback. Both choosers only configure a dialog and hand it to run(), which
 * shows it without blocking, so they return before the user has answered.
 */
#include "ui/panes/plugins/PluginFileDialogs.h"

#include "ui/panes/plugins/PluginExportBuilder.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace corvane::PluginFileDialogs {

namespace {

const QString kPluginFilter = QStringLiteral("Corvane Plugin (*.corvplugin)");

// Takes the dialog over: WA_DeleteOnClose destroys it after closing, so callers must not keep the
// pointer. `done` is called on accept and on cancel alike.
void run(QFileDialog* dialog, std::function<void(std::optional<QString>)> done) {
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // Window modality blocks the parent's window; a dialog without a parent has none to block, so it
  // blocks the whole application.
  dialog->setWindowModality(dialog->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
  QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
    const QStringList files = dialog->selectedFiles();
    done(result == QDialog::Accepted && !files.isEmpty() ? std::optional<QString>(files.first()) : std::nullopt);
  });
  dialog->open();
}

}  // namespace

void chooseImportFile(QWidget* window, std::function<void(std::optional<QString>)> done) {
  auto* dialog = new QFileDialog(window ? window : QApplication::activeWindow(),
                                 QStringLiteral("Select Corvane Plugin"));
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilter(kPluginFilter);
  run(dialog, std::move(done));
}

QString proposedPath(const QString& startFolder, const QString& proposedFileName) {
  return QDir(startFolder).filePath(PluginExportBuilder::bareFileName(proposedFileName));
}

void chooseExportFile(QWidget* window, const QString& proposedFileName,
                      std::function<void(std::optional<QString>)> done) {
  auto* dialog = new QFileDialog(window ? window : QApplication::activeWindow(),
                                 QStringLiteral("Export Corvane Plugin"));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilter(kPluginFilter);
  // Added when the typed name has no suffix: "tools" comes back as "tools.corvplugin".
  dialog->setDefaultSuffix(QStringLiteral("corvplugin"));
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // The platform may name a documents folder that is not on disk; the home folder then takes its
  // place.
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
  dialog->setDirectory(folder);
  dialog->selectFile(proposedPath(folder, proposedFileName));
  run(dialog, std::move(done));
}

}  // namespace corvane::PluginFileDialogs
