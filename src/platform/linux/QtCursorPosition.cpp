#include "platform/linux/QtCursorPosition.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

namespace corvane {

std::optional<QPointF> QtCursorPosition::pointerPosition() const {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app || QThread::currentThread() != app->thread()) return std::nullopt;
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return std::nullopt;
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return std::nullopt;
  return QPointF(QCursor::pos() - primary->geometry().topLeft());
}

}  // namespace corvane
