/*
 * Matches a column of slice rows to a list and passes on each row's edits and delete requests
 * together with its index.
 */
#include "ui/panes/smart/RadialSliceRows.h"

#include "ui/editors/SymbolBrowserSheet.h"
#include "ui/panes/smart/RadialSliceRow.h"
#include "ui/panes/smart/RowReconciler.h"

#include <QVBoxLayout>

namespace corvane {

RadialSliceRows::RadialSliceRows(QWidget* parent) : QWidget(parent) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(6);
}

void RadialSliceRows::setSlices(const std::vector<RadialMenuItem>& slices) {
  reconcileRows(
      rows_, column_, 0, slices,
      [this](const RadialMenuItem& slice, int index) {
        auto* row = new RadialSliceRow(slice, index, this);
        // Signals are connected only when a row is made: going from 3 slices to 4 refills three
        // rows and connects one, so no edit is reported twice.
        connect(row, &RadialSliceRow::updated, this,
                [this, row](const RadialMenuItem& edited) { emit sliceUpdated(row->index(), edited); });
        connect(row, &RadialSliceRow::deleteRequested, this, [this, row] { emit deleteRequested(row->index()); });
        return row;
      },
      [](RadialSliceRow* row, const RadialMenuItem& slice, int index) { row->setItem(slice, index); });
}

}  // namespace corvane
