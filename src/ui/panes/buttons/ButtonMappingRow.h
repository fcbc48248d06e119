#pragma once

#include "model/ButtonMapping.h"
#include "ui/panes/PaneBinding.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;

namespace corvane {

class ActionPicker;
class ModifierChip;
class ModifierChips;
class PopupMenuButton;
class SettingsCheckbox;

// One row of the Buttons tab's list: button and trigger menus, the modifier chips, the action
// picker, the active and pass-through boxes and delete. Button, trigger and modifier edits that
// would repeat another mapping's combination are refused and reported through onConflict; menu
// entries that would do so read " (In Use)" and are disabled. Every accepted edit goes through
// the binding; the row keeps nothing and is refreshed in place with setRow().
class ButtonMappingRow : public QWidget {
  Q_OBJECT
 public:
  // The button column, which the list's headings share; "Forward (B5)" fits whole.
  static constexpr int kButtonColumnWidth = 112;

  explicit ButtonMappingRow(QWidget* parent = nullptr);

  // The rows of one list share `allMappings`.
  void setRow(PaneBinding<ButtonMapping> mapping, std::shared_ptr<const std::vector<ButtonMapping>> allMappings,
              bool isHighlighted);
  void setOnConflict(std::function<void(const QString&)> onConflict) { onConflict_ = std::move(onConflict); }
  void setOnDelete(std::function<void()> onDelete) { onDelete_ = std::move(onDelete); }

  const ButtonMapping& mapping() const { return shown_; }
  bool isHighlighted() const { return highlighted_; }

  void attemptSetButton(int64_t buttonNumber);
  void attemptSetTrigger(ButtonTrigger trigger);
  void attemptToggleModifier(EventModifiers bit);

  PopupMenuButton* buttonMenu() const { return buttonMenu_; }
  PopupMenuButton* triggerMenu() const { return triggerMenu_; }
  ModifierChip* chip(int index) const;
  ActionPicker* actionPicker() const { return action_; }
  SettingsCheckbox* activeBox() const { return active_; }
  SettingsCheckbox* passBox() const { return pass_; }
  QWidget* deleteButton() const { return delete_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void buildButtonMenu(QMenu& menu);
  void buildTriggerMenu(QMenu& menu);
  void attempt(const ButtonEvent& proposed);
  void write(const ButtonMapping& value);
  void showMapping();

  std::optional<PaneBinding<ButtonMapping>> binding_;
  std::shared_ptr<const std::vector<ButtonMapping>> all_ = std::make_shared<const std::vector<ButtonMapping>>();
  ButtonMapping shown_;
  bool highlighted_ = false;
  std::function<void(const QString&)> onConflict_;
  std::function<void()> onDelete_;
  PopupMenuButton* buttonMenu_;
  PopupMenuButton* triggerMenu_;
  ModifierChips* chips_;
  ActionPicker* action_;
  SettingsCheckbox* active_;
  SettingsCheckbox* pass_;
  QWidget* delete_;
};

}  // namespace corvane
