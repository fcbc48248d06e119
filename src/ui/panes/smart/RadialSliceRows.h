#pragma once

#include "model/RadialMenuItem.h"

#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace corvane {

class RadialSliceRow;

// A column of slice rows kept in step with a list: setSlices updates the rows in place by
// position, adds rows at the end or removes surplus ones, so a row the user is typing in is
// never rebuilt under the cursor. Edits are reported with the row's position at that moment.
class RadialSliceRows : public QWidget {
  Q_OBJECT
 public:
  explicit RadialSliceRows(QWidget* parent = nullptr);

  void setSlices(const std::vector<RadialMenuItem>& slices);
  int count() const { return int(rows_.size()); }
  RadialSliceRow* row(int index) const { return rows_.at(size_t(index)); }

 signals:
  void sliceUpdated(int index, const corvane::RadialMenuItem& slice);
  void deleteRequested(int index);

 private:
  QVBoxLayout* column_;
  std::vector<RadialSliceRow*> rows_;
};

}  // namespace corvane
