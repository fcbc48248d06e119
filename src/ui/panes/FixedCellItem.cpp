#include "ui/panes/FixedCellItem.h"

#include <QBoxLayout>
#include <QWidget>

namespace corvane {

FixedCellItem::FixedCellItem(QWidget* content, int width, Qt::Alignment alignment)
    : content_(content), width_(width) {
  content_.setAlignment(alignment);
}

// A hidden control takes its cell away: box layouts count an empty item's sizes as they are.
QSize FixedCellItem::sizeHint() const {
  return isEmpty() ? QSize(0, 0) : QSize(width_, content_.sizeHint().height());
}

QSize FixedCellItem::minimumSize() const {
  return isEmpty() ? QSize(0, 0) : QSize(width_, content_.minimumSize().height());
}

QSize FixedCellItem::maximumSize() const {
  return isEmpty() ? QSize(0, 0) : QSize(width_, QLAYOUTSIZE_MAX);
}

void FixedCellItem::setGeometry(const QRect& rect) {
  geometry_ = rect;
  content_.setGeometry(rect);
}

void addFixedCell(QBoxLayout* row, QWidget* content, int width, Qt::Alignment alignment) {
  // Added as a plain widget first, so the layout adopts it as it adopts any (parent, showing);
  // then its item is swapped for the cell.
  row->addWidget(content);
  delete row->takeAt(row->count() - 1);
  row->addItem(new FixedCellItem(content, width, alignment));
}

}  // namespace corvane
