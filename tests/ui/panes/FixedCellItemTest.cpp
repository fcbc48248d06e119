/*
 * Lays out a row with two fixed cells between two stretchy widgets and checks the resulting
 * geometry to the pixel. `Row` builds the widgets, and `layOut` must be called after a change to
 * get current positions. The tests cover resizing, hiding a control and deleting one.
 */
#include "ui/panes/FixedCellItem.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// A control of 14 x 10 (its size hint) in a row of fixed cells between two stretchy neighbours.
struct Row {
  Row() {
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(left, 1);
    for (QWidget* control : {first, second}) {
      control->setFixedSize(14, 10);
      control->setMinimumSize(14, 10);
    }
    addFixedCell(layout, first, 38, Qt::AlignCenter);
    addFixedCell(layout, second, 22, Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(right, 1);
  }
  void layOut(int width) {
    host.resize(width, 30);
    // Applies the layout now, so geometry can be read without an event loop turn.
    layout->activate();
  }
  // Declared first because the members below are initialised with its address.
  QWidget host;
  QHBoxLayout* layout = new QHBoxLayout(&host);
  QWidget* left = new QWidget(&host);
  QWidget* first = new QWidget;
  QWidget* second = new QWidget;
  QWidget* right = new QWidget(&host);
};

TEST(FixedCellItemTest, CellsKeepTheirWidthAndPlaceTheirControlAsAligned) {
  for (int width : {200, 500}) {
    SCOPED_TRACE(width);
    Row row;
    row.layOut(width);
    EXPECT_EQ(row.first->parentWidget(), &row.host);
    // Whatever the row's width, the cells between the stretchy neighbours stay 38 and 22 wide.
    const int firstCell = row.left->geometry().right() + 1 + 8;
    const int secondCell = firstCell + 38 + 8;
    EXPECT_EQ(row.right->x(), secondCell + 22 + 8);
    // Centred: (38 - 14) / 2 = 12 across and (30 - 10) / 2 = 10 down.
    EXPECT_EQ(row.first->geometry(), QRect(firstCell + 12, 10, 14, 10));
    EXPECT_EQ(row.second->geometry(), QRect(secondCell + 8, 0, 14, 10));
  }
}

TEST(FixedCellItemTest, AHiddenControlTakesItsCellAwayAndADeletedOneLeavesTheLayoutWhole) {
  Row row;
  row.host.show();
  row.layOut(300);
  const int rightWith = row.right->x();
  row.second->hide();
  row.layOut(300);
  // The hidden cell gives up its 22 and one gap.
  EXPECT_EQ(row.left->width() + row.right->width(), 300 - 2 * 8 - 38);
  EXPECT_NE(row.right->x(), rightWith);

  delete row.first;
  // Left, right and the still hidden second remain, so just one gap counts below.
  EXPECT_EQ(row.layout->count(), 3);
  row.layOut(400);
  EXPECT_EQ(row.left->width() + row.right->width(), 400 - 8);
}

}  // namespace
}  // namespace corvane
