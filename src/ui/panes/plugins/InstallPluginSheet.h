#pragma once

#include "plugins/CorvPlugin.h"
#include "plugins/PluginValidationResult.h"

#include <QDialog>

#include <functional>

class QPushButton;

namespace corvane {

class RadialMenuRealPreview;

// The confirmation every install passes: what the plugin is and who made it, where it applies,
// the validator's verdict, its radial slices and button mappings. It installs nothing and never
// closes itself: "Install & Activate" (Return, while allowed) and "Cancel" (Escape) call back to
// the presenter, which closes it.
class InstallPluginSheet : public QDialog {
  Q_OBJECT
 public:
  InstallPluginSheet(CorvPlugin plugin, std::function<void()> onInstall, std::function<void()> onDismiss,
                     QWidget* parent = nullptr);

  const CorvPlugin& plugin() const { return plugin_; }
  const PluginValidationResult& validationResult() const { return validation_; }
  QPushButton* installButton() const { return install_; }
  QPushButton* cancelButton() const { return cancel_; }
  QWidget* verdictPanel() const { return verdict_; }
  RadialMenuRealPreview* radialPreview() const { return preview_; }
  // The mapping rows' key labels, top to bottom.
  QStringList mappingLabels() const;

  // Closing through the window manager is a cancel, left to the presenter like the button.
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* makeVerdict(QWidget* parent);
  QWidget* makeMappings(QWidget* parent);

  CorvPlugin plugin_;
  std::function<void()> onInstall_;
  std::function<void()> onDismiss_;
  PluginValidationResult validation_;
  QPushButton* install_;
  QPushButton* cancel_;
  QWidget* verdict_ = nullptr;
  RadialMenuRealPreview* preview_ = nullptr;
  QStringList mappingLabels_;
};

}  // namespace corvane
