#pragma once

#include "model/RadialMenuItem.h"
#include "ui/AdaptiveControlBackground.h"

#include <QPointer>

class QAbstractButton;
class QLineEdit;

namespace corvane {

class ActionPicker;
class SymbolBrowserSheet;
class ThemedLabel;

// The editor of one radial slice: its position, its symbol (picked in the symbol browser), its
// label and its action, and a delete button. The row owns no list: each edit is reported as a
// copy of the slice with that one field changed (id and colour carried over), and the host
// decides what to store, then shows the stored slice with setItem. Typing reports every
// keystroke; setItem never disturbs a field whose text already matches, so the cursor and focus
// stay where the user is typing.
class RadialSliceRow : public AdaptiveControlBackground {
  Q_OBJECT
 public:
  RadialSliceRow(const RadialMenuItem& item, int index, QWidget* parent = nullptr);

  // Shows another slice or position in place, without reporting anything.
  void setItem(const RadialMenuItem& item, int index);
  const RadialMenuItem& item() const { return item_; }
  int index() const { return index_; }

  QString positionText() const;
  QAbstractButton* symbolButton() const;
  QLineEdit* labelField() const { return label_; }
  ActionPicker* actionPicker() const { return picker_; }
  QAbstractButton* deleteButton() const { return delete_; }
  // The symbol browser while it is open, else null.
  SymbolBrowserSheet* symbolBrowser() const;
  void openSymbolBrowser();

 signals:
  void updated(const corvane::RadialMenuItem& item);
  void deleteRequested();

 private:
  class SymbolButton;

  RadialMenuItem item_;
  int index_;
  ThemedLabel* position_;
  SymbolButton* symbol_;
  QLineEdit* label_;
  ActionPicker* picker_;
  QAbstractButton* delete_;
  QPointer<SymbolBrowserSheet> browser_;
};

}  // namespace corvane
