#pragma once

#include "model/SymbolCategory.h"

#include <QDialog>
#include <QStringList>

#include <optional>

class QAbstractButton;
class QLineEdit;
class QScrollArea;

namespace corvane {

class HorizontalScrollStrip;
class SymbolLabel;
class ThemedLabel;

// The fixed-size sheet for choosing one symbol of the catalogue: a search field, category pills,
// a grid of symbol cells and a footer with the count and the current choice. The current name
// belongs to the host, which passes it in; a click on a cell emits selectedSymbolChangedByUser
// with the cell's name (also when it is the current one) and closes the sheet; "Done" closes it
// and changes nothing. The sheet stores nothing.
class SymbolBrowserSheet : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kColumns = 7;
  static constexpr int kCell = 48;
  static constexpr int kSpacing = 8;
  static constexpr int kGridPadding = 16;

  explicit SymbolBrowserSheet(const QString& selectedSymbol, QWidget* parent = nullptr);

  // The names the grid shows, in order: a search's matches (whatever the category), else the
  // selected category's names, else the whole catalogue.
  const QStringList& filteredSymbols() const { return filtered_; }
  QString selectedSymbol() const { return selected_; }
  QString searchText() const;
  void setSearchText(const QString& text);
  std::optional<SymbolCategory> selectedCategory() const { return category_; }
  // Chooses a pill: none is "All".
  void selectCategory(std::optional<SymbolCategory> category);

  // The parts tests and callers reach.
  QLineEdit* searchField() const { return search_; }
  QAbstractButton* clearButton() const { return clear_; }
  QWidget* pillBar() const { return pillArea_; }
  // "All" first, then one pill per category in order.
  QList<QAbstractButton*> pills() const { return pills_; }
  QWidget* grid() const;
  QScrollArea* gridArea() const { return gridArea_; }
  // The grid cell of the index-th shown name, in the grid's coordinates.
  static QRect cellRect(int index);
  // The shown name at a point of the grid, or empty.
  QString symbolAt(QPoint point) const;
  QString countText() const;
  // The footer's current-symbol part, shown only while a name is current.
  QWidget* currentPart() const { return current_; }
  QString currentText() const;
  QAbstractButton* doneButton() const { return done_; }

  void chooseSymbol(const QString& name);

 signals:
  void selectedSymbolChangedByUser(const QString& name);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  class Grid;
  class Pill;
  void refilter();
  void refreshPills();

  QString selected_;
  std::optional<SymbolCategory> category_;
  QStringList filtered_;
  QLineEdit* search_;
  QAbstractButton* clear_;
  QWidget* pillArea_;
  HorizontalScrollStrip* pillScroll_;
  QList<QAbstractButton*> pills_;
  Grid* grid_;
  QScrollArea* gridArea_;
  ThemedLabel* count_;
  QWidget* current_;
  ThemedLabel* currentName_;
  SymbolLabel* magnifier_;
  SymbolLabel* currentSymbol_;
  QAbstractButton* done_;
};

}  // namespace corvane
