#pragma once

#include <QList>
#include <QRectF>

namespace corvane {

// What a view paints by hand instead of holding in child widgets, told so that the layout check
// can judge it like widgets: where its texts stand, and the plates (chips, badges) that must
// stand out from what lies behind them. Both in the view's own coordinates.
class PaintedParts {
 public:
  virtual ~PaintedParts() = default;
  virtual QList<QRectF> paintedLabels() const { return {}; }
  virtual QList<QRectF> paintedChips() const { return {}; }
};

}  // namespace corvane
