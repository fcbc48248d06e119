/*
 * Draws a rounded, labelled grip and turns a left-button drag on it into a drag of the items it
 * was given. A press records the button and position, a move far enough from there calls
 * startDrag(), and that builds the payload from the current items and passes the drag to
 * dragRunner_. Setters and hover changes store their state and ask for a repaint.
 */
#include "shelf/DragGripView.h"

#include "shelf/ShelfDragPayload.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"

#include <QApplication>
#include <QDrag>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace corvane {

DragGripView::DragGripView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_Hover);
  setMouseTracking(true);
  // Offering copy alone keeps a drop target from asking for a move. exec() returns only once the
  // drag has ended.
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
  // Centred one pixel above the middle: at height 40 the 16-pixel line runs from 11 to 27.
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
  const QFont font = SmoothTheme::font(10.5, QFont::Bold);
  painter.setFont(font);
  if (hasEmojiFont()) {
    painter.drawText(labelRect(), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, drawnText());
    return;
  }
  // Without an emoji font the package would draw as a missing glyph; the box symbol stands in.
  const QString text = QStringLiteral("  ") + labelText_;
  const QFontMetricsF metrics(font);
  const qreal symbol = 12;
  // Symbol and text are centred as one block, no wider than the line: in a 108-pixel line, 60
  // pixels of text make 72, leaving 18 on each side.
  const qreal total = std::min(symbol + metrics.horizontalAdvance(text), labelRect().width());
  const QRectF line = labelRect();
  const qreal left = line.left() + (line.width() - total) / 2;
  SymbolIcons::paint(painter, QRectF(left, line.center().y() - symbol / 2, symbol, symbol),
                     QStringLiteral("shippingbox.fill"), Qt::white);
  painter.drawText(QRectF(left + symbol, line.top(), total - symbol, line.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   metrics.elidedText(text, Qt::ElideRight, total - symbol));
}

bool DragGripView::hasEmojiFont() {
  // Scanned on the first call and kept for the process, so a font installed later is not noticed.
  static const bool found = [] {
    for (const QString& family : QFontDatabase::families())
      if (family.contains(QLatin1String("Emoji"), Qt::CaseInsensitive)) return true;
    return false;
  }();
  return found;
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
  // Mouse tracking also delivers moves with no button held, so the recorded press is checked
  // against the live button state.
  if (!pressed_ || !(event->buttons() & Qt::LeftButton)) return;
  if ((event->position().toPoint() - pressPosition_).manhattanLength() < QApplication::startDragDistance())
    return;
  // Cleared before the drag runs, so one press starts at most one drag.
  pressed_ = false;
  startDrag();
}

bool DragGripView::startDrag() {
  const ShelfDragPayload payload = ShelfDragPayload::build(items_);
  auto mime = payload.toMimeData();
  if (!mime) return false;
  auto* drag = new QDrag(this);
  // The drag takes ownership of the mime data, so the smart pointer must let go of it.
  drag->setMimeData(mime.release());
  const qreal ratio = devicePixelRatioF();
  drag->setPixmap(payload.carried.first().icon().pixmap(QSize(32, 32), ratio));
  drag->setHotSpot(QPoint(16, 16));
  dragRunner_(drag);
  drag->deleteLater();
  return true;
}

}  // namespace corvane
