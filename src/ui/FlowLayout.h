#pragma once

#include <QLayout>
#include <QList>

namespace corvane {

// Lays its items out like words in a paragraph: as many side by side as the width holds, the
// rest on the rows below. Its height follows its width, so a row of chips wraps instead of
// pushing its window wider.
class FlowLayout : public QLayout {
 public:
  explicit FlowLayout(int horizontalSpacing = 6, int verticalSpacing = 6);
  ~FlowLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;

  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  // As wide as the widest item.
  QSize minimumSize() const override;
  // Every item on one row.
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

 private:
  // Places the items in `rect` (only measures unless `apply`); returns the height used.
  int arrange(const QRect& rect, bool apply) const;

  QList<QLayoutItem*> items_;
  int horizontalSpacing_;
  int verticalSpacing_;
};

}  // namespace corvane
