#pragma once

#include <QWidget>

namespace corvane {

class DropShelfStore;
class PlainSymbolButton;
class SettingsStore;
class ThemedLabel;

// The Drop Shelf sub-tab: the shelf's switch, its shake gesture and where a summoned shelf
// opens, and buttons that show or hide the shelf now and empty it, beside its item count. The
// buttons and the count follow the shelf as it changes.
class DropShelfSubTab : public QWidget {
  Q_OBJECT
 public:
  DropShelfSubTab(SettingsStore& settings, DropShelfStore& shelf, QWidget* parent = nullptr);

  PlainSymbolButton* showHideButton() const { return showHide_; }
  PlainSymbolButton* clearButton() const { return clear_; }
  QString countText() const;

 private:
  void refresh();

  DropShelfStore& shelf_;
  PlainSymbolButton* showHide_;
  PlainSymbolButton* clear_;
  ThemedLabel* count_;
};

}  // namespace corvane
