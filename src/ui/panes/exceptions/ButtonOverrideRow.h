#pragma once

#include "model/AppException.h"
#include "ui/AdaptiveControlBackground.h"

class QAbstractButton;

namespace corvane {

class ActionPicker;
class ThemedLabel;

// One entry of an application's button overrides: the button's name, the whole event's name,
// the action picker and delete. The row keeps the entry it shows, stored key included, and only
// reports: the host finds the entry by that key. Refreshed in place with setEntry().
class ButtonOverrideRow : public AdaptiveControlBackground {
  Q_OBJECT
 public:
  explicit ButtonOverrideRow(const AppException::ParsedMapping& entry, QWidget* parent = nullptr);

  void setEntry(const AppException::ParsedMapping& entry);
  const AppException::ParsedMapping& entry() const { return entry_; }

  ThemedLabel* buttonLabel() const { return button_; }
  ThemedLabel* eventLabel() const { return event_; }
  ActionPicker* actionPicker() const { return picker_; }
  QAbstractButton* deleteButton() const { return delete_; }

 signals:
  void actionChosen(const corvane::ButtonAction& action);
  void deleteRequested();

 private:
  AppException::ParsedMapping entry_;
  ThemedLabel* button_;
  ThemedLabel* event_;
  ActionPicker* picker_;
  QAbstractButton* delete_;
};

}  // namespace corvane
