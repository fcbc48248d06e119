#pragma once

#include "shelf/ShelfItem.h"

#include <QList>
#include <QPoint>
#include <QWidget>

#include <functional>

class QDrag;

namespace corvane {

// The bar above the shelf's list: drawn with its label, and dragging it starts one
// drag that carries every item (the shelf keeps them). Pressing it never moves the
// window.
class DragGripView : public QWidget {
  Q_OBJECT
 public:
  explicit DragGripView(QWidget* parent = nullptr);

  void setItems(const QList<ShelfItem>& items);
  const QList<ShelfItem>& items() const { return items_; }
  void setLabelText(const QString& text);
  QString labelText() const { return labelText_; }
  // The package emoji, two spaces and the label.
  QString drawnText() const;
  // Where the label is drawn: one line, 6 pt in from each side, centred vertically.
  QRectF labelRect() const;
  bool isHovered() const { return hovered_; }
  double fillAlpha() const { return hovered_ ? 0.3 : 0.18; }

  // Starts the drag of all items; false when nothing can be carried.
  bool startDrag();
  // Runs a prepared drag; by default QDrag::exec with the copy action.
  void setDragRunner(std::function<void(QDrag*)> runner) { dragRunner_ = std::move(runner); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  static bool hasEmojiFont();
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QList<ShelfItem> items_;
  QString labelText_;
  bool hovered_ = false;
  QPoint pressPosition_;
  bool pressed_ = false;
  std::function<void(QDrag*)> dragRunner_;
};

}  // namespace corvane
