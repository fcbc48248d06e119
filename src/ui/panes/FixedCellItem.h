#pragma once

#include <QLayoutItem>
#include <QRect>

class QBoxLayout;

namespace corvane {

// A fixed-width cell of a row's layout holding one control at the given alignment, so the row
// lines up with its column headings. The layout places the control itself: no holder widget,
// which a row repeated sixty times would pay for sixty times over.
class FixedCellItem : public QLayoutItem {
 public:
  FixedCellItem(QWidget* content, int width, Qt::Alignment alignment);

  QSize sizeHint() const override;
  QSize minimumSize() const override;
  QSize maximumSize() const override;
  Qt::Orientations expandingDirections() const override { return {}; }
  void setGeometry(const QRect& rect) override;
  QRect geometry() const override { return geometry_; }
  bool isEmpty() const override { return content_.isEmpty(); }
  QWidget* widget() const override { return content_.widget(); }
  void invalidate() override { content_.invalidate(); }

 private:
  QWidgetItem content_;
  int width_;
  QRect geometry_;
};

// Appends a fixed-width cell holding `content` to `row`.
void addFixedCell(QBoxLayout* row, QWidget* content, int width, Qt::Alignment alignment);

}  // namespace corvane
