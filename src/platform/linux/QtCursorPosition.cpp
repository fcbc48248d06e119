#include "platform/linux/QtCursorPosition.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace corvane {

std::optional<QPointF> QtCursorPosition::pointerPosition() const {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app || QThread::currentThread() != app->thread()) return std::nullopt;
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return std::nullopt;
  // Qt's desktop coordinates are the ones Displays reports.
  return QPointF(QCursor::pos());
}

}  // namespace corvane
