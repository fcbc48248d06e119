#pragma once

#include "model/FunctionKeyMapping.h"
#include "ui/AdaptiveControlBackground.h"

class QAbstractButton;

namespace corvane {

class ActionPicker;
class KeyCapView;
class ModifierChip;
class ModifierChips;

// One of an application's own function-key mappings: the key cap, the four modifier chips, the
// action picker and delete. It keeps the mapping it shows and only reports; the host finds the
// mapping by its id. Refreshed in place with setMapping().
class FunctionKeyOverrideRow : public AdaptiveControlBackground {
  Q_OBJECT
 public:
  explicit FunctionKeyOverrideRow(const FunctionKeyMapping& mapping, QWidget* parent = nullptr);

  void setMapping(const FunctionKeyMapping& mapping);
  const FunctionKeyMapping& mapping() const { return mapping_; }

  KeyCapView* keyCap() const { return key_; }
  ModifierChip* chip(int index) const;
  ActionPicker* actionPicker() const { return picker_; }
  QAbstractButton* deleteButton() const { return delete_; }

 signals:
  void actionChosen(const corvane::ButtonAction& action);
  void modifierToggled(corvane::EventModifiers bit);
  void deleteRequested();

 private:
  FunctionKeyMapping mapping_;
  KeyCapView* key_;
  ModifierChips* chips_;
  ActionPicker* picker_;
  QAbstractButton* delete_;
};

}  // namespace corvane
