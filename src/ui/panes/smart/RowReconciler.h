#pragma once

#include <QBoxLayout>
#include <QWidget>

#include <vector>

namespace corvane {

// Keeps a column of rows in step with a list by position: existing rows are shown their new
// element in place (show(row, element, index)), missing rows are made at the end
// (make(element, index)) and surplus rows go from the end. A removed row is deleted once control
// returns to the event loop, since it may be the row whose button caused the change.
template <typename Row, typename Item, typename Make, typename Show>
void reconcileRows(std::vector<Row*>& rows, QBoxLayout* layout, int firstLayoutIndex,
                   const std::vector<Item>& items, Make make, Show show) {
  for (size_t i = 0; i < items.size() && i < rows.size(); ++i) show(rows[i], items[i], int(i));
  while (rows.size() > items.size()) {
    Row* surplus = rows.back();
    rows.pop_back();
    layout->removeWidget(surplus);
    surplus->hide();
    surplus->deleteLater();
  }
  while (rows.size() < items.size()) {
    const int index = int(rows.size());
    Row* row = make(items[size_t(index)], index);
    rows.push_back(row);
    layout->insertWidget(firstLayoutIndex + index, row);
  }
}

}  // namespace corvane
