/*
 * Moves the enclosing window with a left-button drag. A press first offers the move to the window
 * system; only if that is refused does dragging_ turn on, and mouse moves then position the window
 * until the release.
 */
#include "shelf/WindowDragHandle.h"

#include <QMouseEvent>
#include <QWindow>

namespace corvane {

WindowDragHandle::WindowDragHandle(QWidget* parent) : WindowDragHandle(true, parent) {}

WindowDragHandle::WindowDragHandle(bool showsHandCursor, QWidget* parent)
    : QWidget(parent), showsHandCursor_(showsHandCursor) {
  if (showsHandCursor_) setCursor(Qt::OpenHandCursor);
}

void WindowDragHandle::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  if (showsHandCursor_) setCursor(Qt::ClosedHandCursor);
  event->accept();
  // The window manager moves the window where it can; elsewhere the handle follows the pointer itself.
  QWindow* handle = window()->windowHandle();
  if (handle && handle->startSystemMove()) {
    // The system now runs the move and the release may not arrive here, so the open hand comes
    // back at once.
    if (showsHandCursor_) setCursor(Qt::OpenHandCursor);
    return;
  }
  dragging_ = true;
  // Pressing at (500, 300) with the window at (400, 250) stores (100, 50); moving to (520, 310)
  // then puts the window at (420, 260).
  pressOffset_ = event->globalPosition() - QPointF(window()->pos());
}

void WindowDragHandle::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) {
    QWidget::mouseMoveEvent(event);
    return;
  }
  window()->move((event->globalPosition() - pressOffset_).toPoint());
  event->accept();
}

void WindowDragHandle::mouseReleaseEvent(QMouseEvent* event) {
  dragging_ = false;
  if (showsHandCursor_) setCursor(Qt::OpenHandCursor);
  event->accept();
}

}  // namespace corvane
