#pragma once

#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

// QCoreApplication names this function its friend for sending events as the window system
// does; only spontaneous wheel events climb to the parents of a widget that ignores them.
inline bool qt_sendSpontaneousEvent(QObject* receiver, QEvent* event) {
  QSpontaneKeyEvent::setSpontaneous(event);
  return QCoreApplication::notifyInternal2(receiver, event);
}

namespace corvane::test {

// A wheel turn at `windowPos` delivered as the window system delivers it: to the widget under
// the pointer, climbing to its parents while nobody takes it.
inline void spontaneousWheel(QWidget* window, QPoint windowPos, QPoint angleDelta,
                             Qt::KeyboardModifiers modifiers = Qt::NoModifier, QPoint pixelDelta = {},
                             Qt::ScrollPhase phase = Qt::NoScrollPhase) {
  QWidget* target = window->childAt(windowPos);
  if (!target) target = window;
  const QPointF local = target->mapFrom(window, QPointF(windowPos));
  QWheelEvent event(local, window->mapToGlobal(QPointF(windowPos)), pixelDelta, angleDelta, Qt::NoButton,
                    modifiers, phase, false);
  qt_sendSpontaneousEvent(target, &event);
}

}  // namespace corvane::test
