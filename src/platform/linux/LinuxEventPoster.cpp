#include "platform/linux/LinuxEventPoster.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

namespace corvane {

std::optional<QPointF> LinuxEventPoster::pointerLocation() const {
  // QCursor belongs to the GUI thread.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ||
      QThread::currentThread() != QCoreApplication::instance()->thread())
    return std::nullopt;
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return std::nullopt;
  return QPointF(QCursor::pos() - primary->geometry().topLeft());
}

}  // namespace corvane
