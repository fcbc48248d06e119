#pragma once

#include "ui/panes/plugins/ExportPluginSheetModel.h"
#include "ui/panes/plugins/PluginHubServices.h"

#include <QDialog>
#include <QUuid>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QHBoxLayout;

namespace corvane {

class ThemedLabel;

// The sheet that packages the global setup, or one application's overrides, as a plugin file:
// scope, name, author, category and description, a summary of what goes in, and the save.
// A document the validator would refuse is not written: its errors are shown instead.
class ExportPluginSheet : public QDialog {
  Q_OBJECT
 public:
  ExportPluginSheet(PluginHubServices services, std::optional<QUuid> preselectedExceptionId,
                    QWidget* parent = nullptr);

  // Opens a sheet over `parent` (window-modal, deleted when closed), with that exception's scope
  // chosen, or without a preselection the first exception (else the global profile).
  static ExportPluginSheet* present(QWidget* parent, PluginHubServices services,
                                    std::optional<QUuid> preselectedExceptionId = std::nullopt);

  ExportPluginSheetModel& model() { return model_; }
  QComboBox* scopePicker() const { return scope_; }
  QLineEdit* nameField() const { return name_; }
  QLineEdit* authorField() const { return author_; }
  QComboBox* categoryPicker() const { return category_; }
  QLineEdit* descriptionField() const { return description_; }
  QWidget* summaryBox() const { return summaryBox_; }
  ThemedLabel* errorLabel() const { return error_; }
  QPushButton* exportButton() const { return export_; }
  QPushButton* cancelButton() const { return cancel_; }

  // "Save & Export .corvplugin".
  void exportPlugin();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void fillScopes();
  void refresh();
  void refreshSummary();

  PluginHubServices services_;
  ExportPluginSheetModel model_;
  bool appeared_ = false;
  bool syncing_ = false;
  QComboBox* scope_;
  QLineEdit* name_;
  QLineEdit* author_;
  QComboBox* category_;
  QLineEdit* description_;
  QWidget* summaryBox_;
  QHBoxLayout* summaryRow_;
  ThemedLabel* error_;
  QPushButton* cancel_;
  QPushButton* export_;
};

}  // namespace corvane
