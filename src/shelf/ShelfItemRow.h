#pragma once

#include "shelf/ShelfItem.h"

#include <QWidget>

class QLabel;
class QMenu;
class QToolButton;

namespace corvane {

class DropShelfStore;
class Workspace;

// One item of the shelf's list: icon, title and subtitle, and buttons that copy or
// remove it; lights up under the pointer and offers a context menu.
class ShelfItemRow : public QWidget {
  Q_OBJECT
 public:
  ShelfItemRow(const ShelfItem& item, DropShelfStore& store, Workspace& workspace, QWidget* parent = nullptr);

  const ShelfItem& item() const { return item_; }
  void setItem(const ShelfItem& item);
  bool isHovering() const { return hovering_; }
  double fillOpacity() const { return hovering_ ? 0.12 : 0.05; }
  double borderOpacity() const { return hovering_ ? 0.25 : 0.08; }
  // The title and subtitle as they fit the row now (middle and end elision).
  QString shownTitle() const;
  QString shownSubtitle() const;
  QToolButton* copyButton() const { return copyButton_; }
  QToolButton* removeButton() const { return removeButton_; }
  // The context menu for the item, owned by the caller.
  QMenu* makeContextMenu(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QRectF textRect() const;

  ShelfItem item_;
  DropShelfStore& store_;
  Workspace& workspace_;
  bool hovering_ = false;
  QLabel* icon_;
  QWidget* textArea_;
  QToolButton* copyButton_;
  QToolButton* removeButton_;
};

}  // namespace corvane
