#pragma once

#include "model/FunctionKeyMapping.h"
#include "ui/panes/PaneBinding.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

namespace corvane {

class ActionPicker;
class KeyCapView;
class ModifierChip;
class ModifierChips;
class SettingsCheckbox;

// One function-key mapping of the Keyboard tab: the key cap, four modifier chips (asking the host
// to toggle), the action picker and the enabled box (writing through the binding) and delete.
// Refreshed in place with setRow().
class FunctionKeyMappingRow : public QWidget {
  Q_OBJECT
 public:
  explicit FunctionKeyMappingRow(QWidget* parent = nullptr);

  void setRow(PaneBinding<FunctionKeyMapping> mapping, bool isHighlighted);
  void setOnToggleModifier(std::function<void(EventModifiers)> handler) { onToggle_ = std::move(handler); }
  void setOnDelete(std::function<void()> handler) { onDelete_ = std::move(handler); }

  const FunctionKeyMapping& mapping() const { return shown_; }
  bool isHighlighted() const { return highlighted_; }
  KeyCapView* keyCap() const { return key_; }
  ModifierChip* chip(int index) const;
  ActionPicker* actionPicker() const { return action_; }
  SettingsCheckbox* enabledBox() const { return enabled_; }
  QWidget* deleteButton() const { return delete_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void show();
  void write(const FunctionKeyMapping& value);

  std::optional<PaneBinding<FunctionKeyMapping>> binding_;
  FunctionKeyMapping shown_;
  bool highlighted_ = false;
  std::function<void(EventModifiers)> onToggle_;
  std::function<void()> onDelete_;
  KeyCapView* key_;
  ModifierChips* chips_;
  ActionPicker* action_;
  SettingsCheckbox* enabled_;
  QWidget* delete_;
};

}  // namespace corvane
