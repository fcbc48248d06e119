#include "ui/panes/smart/GestureDrawingPad.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace corvane {

namespace {
// Enough for a long, slow stroke, so adding a point does not reallocate while drawing.
constexpr size_t kReservedPoints = 4096;
}  // namespace

GestureDrawingPad::GestureDrawingPad(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("gestureDrawingPad"));
  setCursor(Qt::CrossCursor);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  points_.reserve(kReservedPoints);
}

void GestureDrawingPad::syncWithHost(const std::vector<QPointF>& hostPoints) {
  if (hostPoints.empty() && !points_.empty()) {
    points_.clear();
    drawing_ = false;
    update();
  } else if (!hostPoints.empty() && points_.empty()) {
    points_.assign(hostPoints.begin(), hostPoints.end());
    update();
  }
}

void GestureDrawingPad::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  // clear() keeps the storage, so the new stroke starts without allocating.
  points_.clear();
  points_.push_back(event->position());
  drawing_ = true;
  update();
}

void GestureDrawingPad::mouseMoveEvent(QMouseEvent* event) {
  if (!drawing_) return QWidget::mouseMoveEvent(event);
  points_.push_back(event->position());
  update();
}

void GestureDrawingPad::mouseReleaseEvent(QMouseEvent* event) {
  if (!drawing_ || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  drawing_ = false;
  points_.push_back(event->position());
  update();
  emit strokeEnded(points_);
}

void GestureDrawingPad::paintEvent(QPaintEvent*) {
  if (points_.empty()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (cornerRadius_ > 0) {
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
    p.setClipPath(clip);
  }
  if (points_.size() == 1) {
    // A dot of diameter 6 under the press, whatever the stroke width.
    p.setPen(Qt::NoPen);
    p.setBrush(strokeColor_);
    p.drawEllipse(points_.front(), 3, 3);
    return;
  }
  // Each segment is the curve through its own midpoint, which is the segment itself.
  p.setPen(QPen(strokeColor_, strokeWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(points_.data(), int(points_.size()));
}

}  // namespace corvane
