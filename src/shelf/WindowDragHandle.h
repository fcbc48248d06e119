#pragma once

#include <QPointF>
#include <QWidget>

namespace corvane {

// An area that moves its window when pressed and dragged, with the open-hand cursor
// over it and the closed hand while pressed. Children that ignore presses (labels)
// leave them to it.
class WindowDragHandle : public QWidget {
  Q_OBJECT
 public:
  explicit WindowDragHandle(QWidget* parent = nullptr);
  // Without the hand cursors: the window's background moves it too, quietly.
  WindowDragHandle(bool showsHandCursor, QWidget* parent);

  bool isDraggingWindow() const { return dragging_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool showsHandCursor_ = true;
  bool dragging_ = false;
  QPointF pressOffset_;
};

}  // namespace corvane
