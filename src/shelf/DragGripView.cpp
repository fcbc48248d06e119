#include "shelf/DragGripView.h"

#include "shelf/ShelfDragPayload.h"
#include "ui/SmoothTheme.h"

#include <QApplication>
#include <QDrag>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace corvane {

DragGripView::DragGripView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_Hover);
  setMouseTracking(true);
  dragRunner_ = [](QDrag* drag) { drag->exec(Qt::CopyAction, Qt::CopyAction); };
}

void DragGripView::setItems(const QList<ShelfItem>& items) {
  items_ = items;
  update();
}

void DragGripView::setLabelText(const QString& text) {
  labelText_ = text;
  update();
}

QString DragGripView::drawnText() const {
  return QString::fromUcs4(U"\U0001F4E6  ") + labelText_;
}

QRectF DragGripView::labelRect() const {
  return QRectF(6, (height() - 18) * 0.5, width() - 12, 16);
}

void DragGripView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
  QPainterPath path;
  path.addRoundedRect(r, 8, 8);
  QColor base = SmoothTheme::accent();
  base.setAlphaF(fillAlpha());
  painter.fillPath(path, base);
  base.setAlphaF(0.55);
  painter.setPen(QPen(base, 1));
  painter.drawPath(path);
  painter.setPen(Qt::white);
  painter.setFont(SmoothTheme::font(10.5, QFont::Bold));
  painter.drawText(labelRect(), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, drawnText());
}

void DragGripView::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QWidget::enterEvent(event);
}

void DragGripView::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QWidget::leaveEvent(event);
}

void DragGripView::mousePressEvent(QMouseEvent* event) {
  // Accepted, so the press never reaches a window-moving parent.
  event->accept();
  pressed_ = event->button() == Qt::LeftButton;
  pressPosition_ = event->position().toPoint();
}

void DragGripView::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (!pressed_ || !(event->buttons() & Qt::LeftButton)) return;
  if ((event->position().toPoint() - pressPosition_).manhattanLength() < QApplication::startDragDistance())
    return;
  pressed_ = false;
  startDrag();
}

bool DragGripView::startDrag() {
  const ShelfDragPayload payload = ShelfDragPayload::build(items_);
  auto mime = payload.toMimeData();
  if (!mime) return false;
  auto* drag = new QDrag(this);
  drag->setMimeData(mime.release());
  const qreal ratio = devicePixelRatioF();
  drag->setPixmap(payload.carried.first().icon().pixmap(QSize(32, 32), ratio));
  drag->setHotSpot(QPoint(16, 16));
  dragRunner_(drag);
  drag->deleteLater();
  return true;
}

}  // namespace corvane
