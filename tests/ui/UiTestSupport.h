#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace corvane::test {

// A left click at pos (widget coordinates), delivered the way a real press and release arrive.
inline void click(QWidget* widget, QPoint pos = {-1, -1}) {
  if (pos == QPoint(-1, -1)) pos = widget->rect().center();
  const QPointF local(pos);
  const QPointF global(widget->mapToGlobal(pos));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

}  // namespace corvane::test
