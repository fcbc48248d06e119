/*
 * Sends the same press, move and release to a handle and to a grip in one window. Only the handle
 * may move the window; the grip is there to drag items out.
 */
#include "shelf/DragGripView.h"
#include "shelf/WindowDragHandle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>

using namespace corvane;

namespace {
// The global position is taken once, before the press. The window may move during the gesture, and
// mapping again afterwards would add its own motion to the distance.
void pressAndDrag(QWidget* target, QPointF from, QPointF by) {
  const QPointF global = target->mapToGlobal(from);
  QMouseEvent press(QEvent::MouseButtonPress, from, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QMouseEvent move(QEvent::MouseMove, from + by, global + by, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, from + by, global + by, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}
}  // namespace

TEST(WindowDragHandle, DraggingAHandleMovesTheWindowButDraggingTheBarNever) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* handle = new WindowDragHandle(&window);
  handle->setFixedSize(100, 30);
  auto* grip = new DragGripView(&window);
  grip->setFixedSize(100, 30);
  // An empty runner keeps the grip from entering a real drag, which would wait for the pointer.
  grip->setDragRunner([](QDrag*) {});
  layout->addWidget(handle);
  layout->addWidget(grip);
  window.move(300, 300);
  window.show();
  // Lets the window settle before its position is read as the starting point.
  QCoreApplication::processEvents();
  EXPECT_EQ(handle->cursor().shape(), Qt::OpenHandCursor);

  const QPoint start = window.pos();
  pressAndDrag(handle, QPointF(20, 10), QPointF(40, 25));
  QCoreApplication::processEvents();
  EXPECT_EQ(window.pos(), start + QPoint(40, 25));
  EXPECT_EQ(handle->cursor().shape(), Qt::OpenHandCursor);

  pressAndDrag(grip, QPointF(20, 10), QPointF(40, 25));
  QCoreApplication::processEvents();
  // Still the position after the first drag, so the second one added nothing.
  EXPECT_EQ(window.pos(), start + QPoint(40, 25));
}
